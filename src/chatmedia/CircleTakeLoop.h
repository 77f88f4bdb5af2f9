#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace dunmar::chatmedia {

// The paused recording's loop of its kept takes: which file plays, one after
// another in take order and round again, and whether the loop is on screen.
// A refresh while paused loads the first take; the loop shows once that is
// ready and the recording is still paused, so of refreshes that overlap the
// last one wins. A refresh while recording stops it at once.
class CircleTakeLoop : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    explicit CircleTakeLoop(QObject *parent = nullptr);

    QUrl source() const;
    bool showing() const { return m_showing; }
    QStringList files() const { return m_files; }

    // The recording paused or resumed, or its takes grew.
    Q_INVOKABLE void refresh(bool paused, const QStringList &files);
    // The player has `source` ready: true when it is to play.
    Q_INVOKABLE bool ready(bool paused);
    // The playing take came to its end: the next one, round again. True when
    // the source stays the same (a single take), so the player starts over.
    Q_INVOKABLE bool ended();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void sourceChanged();
    void showingChanged();

private:
    void setShowing(bool showing);

    QStringList m_files;
    int m_index = 0;
    bool m_waiting = false;
    bool m_showing = false;
};

} // namespace dunmar::chatmedia
