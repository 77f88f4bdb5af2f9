#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QPointer>

#include <functional>

namespace dunmar {

class SettingsSuite;

// The program's side of the helper: loads the bridge plug-in from the
// plug-ins folder, keeps its one root object for the life of the program and
// drives it only by method names, property reads and its signals. What the
// panel and the keys report goes to the hooks, each on a later turn of the
// main thread. Without a plug-in the helper is off and every call is skipped.
class MacHelper : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void()> summon;                       // double tap of the call key
        std::function<void(bool pressed)> talk;             // push-to-talk
        std::function<void(const QString &action)> action;  // the panel's action strings
    };

    explicit MacHelper(QObject *parent = nullptr);
    ~MacHelper() override;

    // <program folder>/../lib/dunmar/plugins/DunmarMacBridge.so
    static QString pluginPath();

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Loads and wires the bridge; once live, later calls do nothing. False
    // (with one diagnostics line) when there is no usable plug-in.
    bool start(SettingsSuite *settings, const QString &path = pluginPath());
    bool live() const { return m_bridge != nullptr; }
    QObject *bridge() const { return m_bridge; }

    // The call key ("helperKey", 54) and talk key ("helperTalkKey", 61; 60
    // when the call key is 61 and both would be equal).
    int callKey() const;
    int talkKey() const;
    void applyKeys();

    bool trusted() const;
    bool visible() const;
    void show(const QString &panelJson);
    void hide();
    // The summon without global keys (the program's bus action): shows the
    // panel, or hides it when it is up.
    void toggle();

    // A due reminder in the panel: "Напоминание · <time>" and its title, the
    // surprised mood, the choices "remindDone" and "remindLater". False, with
    // nothing changed, when there is no bridge.
    bool showReminder(const QString &id, const QString &time, const QString &title);
    // The reminder the panel shows, or "".
    QString reminding() const { return m_reminding; }
    // The reminder was answered or its alert went: the panel forgets it.
    void dropReminder() { m_reminding.clear(); }

private Q_SLOTS:
    void onHotkey();
    void onTalk(int on);
    void onAction(const QString &text);
    void onDiagnostics(const QString &line);

private:
    bool readFlag(const char *name) const;

    Hooks m_hooks;
    QPluginLoader m_loader;
    QPointer<QObject> m_bridge;
    SettingsSuite *m_settings = nullptr;
    QString m_reminding;
};

} // namespace dunmar
