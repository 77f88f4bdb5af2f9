#include "chatmedia/ChatClampedTextModel.h"

namespace dunmar::chatmedia {

double clampedTextHeight(double wholeHeight, int lineCount, int lines)
{
    if (lineCount <= 0 || lines <= 0 || lineCount <= lines)
        return wholeHeight;
    return wholeHeight * lines / lineCount;
}

bool clampedTextMoreShown(bool full, double shown, double whole)
{
    return !full && whole > shown + 1;
}

void ChatClampedTextModel::setLines(int lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    Q_EMIT changed();
}

void ChatClampedTextModel::setWholeHeight(double height)
{
    if (height == m_whole)
        return;
    m_whole = height;
    Q_EMIT changed();
}

void ChatClampedTextModel::setLineCount(int count)
{
    if (count == m_lineCount)
        return;
    m_lineCount = count;
    Q_EMIT changed();
}

void ChatClampedTextModel::expand()
{
    if (m_full)
        return;
    m_full = true;
    Q_EMIT changed();
    Q_EMIT revealWanted();
}

} // namespace dunmar::chatmedia
