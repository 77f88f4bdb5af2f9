#pragma once

#include "desktop/ReleaseRecord.h"

#include <QDateTime>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcorotask.h>

class QNetworkAccessManager;
class QQmlEngine;
class QJSEngine;

namespace dunmar {

class SettingsSuite;
class Timer;

// The release check: once an hour (at most once a day while a release is on
// offer) it reads the feed, and publishes as `available` a release newer than
// this build that the user has not put off within the last day. Main thread.
class ReleaseCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offered READ offered NOTIFY availableChanged)
    // Whether the last change of `available` came from the user or a new
    // release (the banner moves) or from a check that found nothing newer.
    Q_PROPERTY(bool animated READ animated NOTIFY availableChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY availableChanged)
    Q_PROPERTY(QString notes READ notesText NOTIFY availableChanged)
    Q_PROPERTY(QString packageLine READ packageLine CONSTANT)
    Q_PROPERTY(QString downloadLabel READ downloadLabel CONSTANT)
    Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)
public:
    // What this build is and where it looks.
    struct Build {
        QUrl feed;
        QString version = QStringLiteral("0");
        qint64 build = 0;
        bool packaged = false; // a package the package manager updates
        bool checks = true;    // whether the check runs at all
    };
    // From the build values; DUNMAR_UPDATE_FEED may name an https feed on a
    // loopback address instead (a feed run for tests on this machine).
    static Build thisBuild();

    // Settings keys, stored under the release check's first name (macUpdate…).
    static inline const QString checkedKey = QStringLiteral("macUpdateCheckedAt");
    static inline const QString laterKey = QStringLiteral("macUpdateLater");
    static constexpr qint64 cycleMs = 3'600'000;
    static constexpr qint64 dayMs = 86'400'000;
    static constexpr qint64 requestTimeoutMs = 20'000;
    static constexpr qint64 maxReplyBytes = 64 * 1024; // a record is a few hundred bytes

    ReleaseCheck(SettingsSuite *settings, Build build, QObject *parent = nullptr);
    ~ReleaseCheck() override;

    // The program's one checker (the standard suite, this build).
    static ReleaseCheck *shared();
    static ReleaseCheck *create(QQmlEngine *, QJSEngine *);

    const Build &build() const { return m_build; }
    const std::optional<ReleaseRecord> &available() const { return m_available; }
    bool offered() const { return m_available.has_value(); }
    bool animated() const { return m_animated; }

    // Starts the hourly cycle, its first check at once; later calls do
    // nothing, and so does a build without the check.
    void start();
    bool started() const { return m_started; }
    // The daily gate, then check().
    QCoro::Task<> checkIfDue();
    // One request and what its reply says; every failure ends it silently.
    QCoro::Task<> check();
    int checksMade() const { return m_checks; }

    // "Скачать": the release's address to the desktop's web handler.
    Q_INVOKABLE void openDownload();
    // "Позже": this build is put off for a day.
    Q_INVOKABLE void postpone();

    // The authority a test feed is trusted with.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }

    QString title() const;
    QString versionLine() const;
    // Plain text, in the interface's language; "" without notes.
    QString notesText() const;
    // Under the version line of a packaged build; "" otherwise.
    QString packageLine() const;
    QString downloadLabel() const;
    QString laterLabel() const;

Q_SIGNALS:
    void availableChanged();
    void cycleEnded(); // a check of the hourly cycle is over (tests)

private:
    QCoro::Task<> runCycle();
    void setAvailable(std::optional<ReleaseRecord> release, bool animated);
    bool postponed(const ReleaseRecord &release) const;
    QSslConfiguration transportSsl() const;

    SettingsSuite *m_settings;
    Build m_build;
    QNetworkAccessManager *m_network; // child
    Timer *m_cycle;                   // child
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    std::optional<ReleaseRecord> m_available;
    bool m_animated = false;
    bool m_started = false;
    int m_checks = 0;
};

// A stored moment: ISO 8601 text in UTC; none when absent or unreadable.
std::optional<QDateTime> storedMoment(const QVariant &value);
QString momentText(const QDateTime &moment);

} // namespace dunmar
