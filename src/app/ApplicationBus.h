#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace dunmar {

class AppIntents;

// What one start of the program asks for: an intent action and links or
// files to open. Built from the command line.
struct LaunchRequest {
    QString action;   // an intent action ("start-note", ...); empty for none
    QList<QUrl> urls; // links and files, in the order given
    QString error;    // an option the program does not know; empty when fine

    bool isEmpty() const { return action.isEmpty() && urls.isEmpty(); }
    // The keys of what the request carries, for the launch line.
    QStringList optionKeys() const;

    // Options: --start-meeting, --start-note, --stop-recording,
    // --pause-recording, --mark, --summon-helper, --start-talking,
    // --stop-talking; every other argument is a
    // link or a file.
    static LaunchRequest parse(const QStringList &arguments, const QString &workingDir);
};

// The program's own bus name with org.freedesktop.Application: Activate,
// Open (for "dunmar:" links, web links and audio files) and ActivateAction
// (for the intents). A second start of the program finds the name taken and
// hands its request over instead.
class ApplicationBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static inline const QString serviceName = QStringLiteral("ru.talvek.dunmar");
    static inline const QString objectPath = QStringLiteral("/ru/talvek/dunmar");
    // The helper panel, as a double tap would show it: for desktops where
    // global keys cannot be had, a shortcut of the desktop runs
    // "dunmar --summon-helper".
    static inline const QString summonAction = QStringLiteral("summon-helper");
    // The talk key's press and release, as a desktop's shortcuts bind them.
    static inline const QString talkStartAction = QStringLiteral("start-talking");
    static inline const QString talkStopAction = QStringLiteral("stop-talking");
    // The helper's own actions (above), which are no intents.
    static bool isHelperAction(const QString &name);

    explicit ApplicationBus(AppIntents *intents, QObject *parent = nullptr);
    ~ApplicationBus() override;

    // Takes the name and exports the object; false when another instance
    // holds the name (or the bus refuses).
    bool registerOn(const QDBusConnection &bus);
    // Gives the name and the object back, for a start that does not go on.
    void release();
    // Hands the request to the instance that holds the name.
    static bool forward(const QDBusConnection &bus, const LaunchRequest &request, QString *error);

    // Carries out a request in this process.
    void handle(const LaunchRequest &request);

    // Whether a link may be opened: the schemes the program handles.
    static bool mayOpen(const QUrl &url);

    std::function<void(const QUrl &)> openUrl; // the app model's link entry
    std::function<void()> activate;            // brings the window forward
    std::function<void()> summonHelper;        // action "summon-helper": the helper panel without global keys
    std::function<void(bool)> talk;            // "start-talking" (true), "stop-talking" (false)

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData);

private:
    void open(const QList<QUrl> &urls);
    void runAction(const QString &name);
    void runHelperAction(const QString &name);

    AppIntents *m_intents; // not owned
    QDBusConnection m_bus{QString()};
    bool m_registered = false;
};

} // namespace dunmar
