#include "calls/ScreenPicker.h"

#include <algorithm>

namespace dunmar::calls {

ScreenPicker::ScreenPicker(QObject *parent) : QAbstractListModel(parent) {}

QString ScreenPicker::screenTitle(int index)
{
    return tr("Экран %1").arg(index + 1);
}

QString ScreenPicker::title(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const auto &source = m_sources[size_t(row)];
    if (source.window)
        return source.title;
    const auto screensBefore = std::count_if(m_sources.begin(), m_sources.begin() + row,
                                             [](const RtcScreenSource &s) { return !s.window; });
    return screenTitle(int(screensBefore));
}

void ScreenPicker::setCurrent(int row)
{
    row = std::clamp(row, 0, std::max(0, count() - 1));
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentChanged();
}

void ScreenPicker::show(std::vector<RtcScreenSource> sources)
{
    beginResetModel();
    m_sources = std::move(sources);
    endResetModel();
    m_current = -1;
    setCurrent(0);
    m_shown = true;
    Q_EMIT shownChanged();
}

void ScreenPicker::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT shownChanged();
}

void ScreenPicker::moveBy(int delta)
{
    setCurrent(m_current + delta);
}

void ScreenPicker::choose(int row)
{
    if (!m_shown || row < 0 || row >= count())
        return;
    const auto source = m_sources[size_t(row)];
    hide();
    if (onChosen)
        onChosen(source);
}

void ScreenPicker::cancel()
{
    if (!m_shown)
        return;
    hide();
    if (onCancelled)
        onCancelled();
}

int ScreenPicker::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ScreenPicker::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return title(index.row());
    case WindowRole:
        return m_sources[size_t(index.row())].window;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScreenPicker::roleNames() const
{
    return {{TitleRole, "title"}, {WindowRole, "window"}};
}

} // namespace dunmar::calls
