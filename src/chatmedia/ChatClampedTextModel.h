#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>


namespace dunmar::chatmedia {

// The height of the first `lines` lines of a laid-out text of even lines:
// the whole height when it has no more.
double clampedTextHeight(double wholeHeight, int lineCount, int lines);
// "Ещё" shows while clamped and the whole text is more than a point taller.
bool clampedTextMoreShown(bool full, double shown, double whole);

// What a clamped text decides: its height cut to `lines` until "Ещё"
// shows the whole, which asks the room to keep the bubble in view. The
// view reports the laid-out text's height and line count.
class ChatClampedTextModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int lines READ lines WRITE setLines NOTIFY changed)
    Q_PROPERTY(double wholeHeight READ wholeHeight WRITE setWholeHeight NOTIFY changed)
    Q_PROPERTY(int lineCount READ lineCount WRITE setLineCount NOTIFY changed)
    Q_PROPERTY(bool full READ full NOTIFY changed)
    Q_PROPERTY(double shownHeight READ shownHeight NOTIFY changed)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
public:
    explicit ChatClampedTextModel(QObject *parent = nullptr) : QObject(parent) {}

    int lines() const { return m_lines; }
    void setLines(int lines);
    double wholeHeight() const { return m_whole; }
    void setWholeHeight(double height);
    int lineCount() const { return m_lineCount; }
    void setLineCount(int count);
    bool full() const { return m_full; }
    double shownHeight() const { return m_full ? m_whole : clampedTextHeight(m_whole, m_lineCount, m_lines); }
    bool moreShown() const { return clampedTextMoreShown(m_full, shownHeight(), m_whole); }

    // "Ещё": the whole text, for good.
    Q_INVOKABLE void expand();

Q_SIGNALS:
    void changed();
    void revealWanted();

private:
    int m_lines = 8;
    double m_whole = 0;
    int m_lineCount = 0;
    bool m_full = false;
};

} // namespace dunmar::chatmedia
