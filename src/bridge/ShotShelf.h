#pragma once

#include "BridgeSettings.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace dunmar::bridge {

// The shelf of recent screenshots: watches the screenshots folder, copies
// each new screenshot into a private shelf folder (0700, copies 0600), keeps
// at most 20 copies of the last week and shows the five newest. It deletes
// only copies it made itself, and keeps any whose birth time it cannot read.
class ShotShelf : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList shots READ shots NOTIFY shotsChanged)

public:
    static constexpr int kKeep = 20;
    static constexpr qint64 kMaxAge = 604800;   // seven days
    static constexpr int kShown = 5;
    static constexpr int kKnown = 50;
    static constexpr int kRemembered = 500;
    static constexpr int kScanDelayMs = 800;

    struct Time
    {
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // Invalid when the file system cannot tell.
        std::function<QDateTime(const QString &path)> birth;
    };

    ShotShelf(BridgeSettings *settings, QObject *parent = nullptr);

    void setTime(Time time) { m_time = std::move(time); }
    // The folder screenshots are saved to: the "screenshotsFolder" setting,
    // else Pictures/Screenshots.
    QString screenshotsFolder() const;
    QString shelfFolder() const;
    void setShelfFolder(const QString &folder) { m_shelf = folder; }

    static bool isScreenshot(const QString &fileName);
    // Newest first by birth time (unknown: the distant past), at most `limit`.
    QStringList recentScreenshots(int limit) const;

    void setWatching(bool on);
    bool watching() const { return m_watching; }
    // Looks for new screenshots now (the watcher calls it 0.8 s after a change).
    void scan();
    void prune();
    void reload();

    // File URLs of the shelf copies shown, newest first.
    QStringList shots() const { return m_shots; }
    Q_INVOKABLE void remove(const QString &url);
    Q_INVOKABLE void toTasks(const QString &url);
    Q_INVOKABLE void open(const QString &url);

Q_SIGNALS:
    void shotsChanged();
    void newShots();
    void tasks(const QString &path);

private:
    QStringList listNewestFirst(const QString &folder, bool screenshotsOnly) const;
    bool shelve(const QString &source);
    QString shelfPathOf(const QString &url) const;
    QVariantMap origins() const;

    BridgeSettings *m_settings;
    Time m_time;
    QString m_shelf;
    bool m_watching = false;
    QFileSystemWatcher m_watcher;
    QTimer m_scanTimer;
    QSet<QString> m_known;
    QStringList m_shots;
};

} // namespace dunmar::bridge
