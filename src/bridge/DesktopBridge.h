#pragma once

#include <QObject>
#include <QtPlugin>

#include <memory>

class QTimer;

namespace dunmar::bridge {
class BridgeSettings;
class HelperPanel;
class HotkeyLogic;
class RawKeySource;
class WindowKeySource;
}

// The root object of the bridge plug-in. The program loads the plug-in with
// QPluginLoader, takes this object as its instance and from then on calls it
// only by method name, reads its properties and connects to its signals
// (QMetaObject), so nothing is linked between the two.
class DesktopBridge : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ru.talvek.dunmar.DesktopBridge" FILE "DesktopBridge.json")
    // Global keys can be had (X11); false under Wayland, read anew each time.
    Q_PROPERTY(bool trusted READ trusted)
    // The helper panel is on screen (also while it fades out).
    Q_PROPERTY(bool visible READ visible)

public:
    explicit DesktopBridge(QObject *parent = nullptr);
    ~DesktopBridge() override;

    // A new object of the plug-in's second class ("DunmarSystemAudio"), owned
    // by the caller; nothing for any other name.
    Q_INVOKABLE QObject *createObject(const QString &className);

    // The double-tap key (54 right Super … 63 Fn); the first call starts
    // listening to the keys. Codes are cut to 16 bits.
    Q_INVOKABLE void setHotkey(int code);
    // The push-to-talk key; listening starts only with setHotkey.
    Q_INVOKABLE void setTalkKey(int code);
    bool trusted() const;
    // Nothing to ask here: global keys need no permission under X11.
    Q_INVOKABLE void requestTrust() {}

    // The program's settings suite, reached by value(key)/setValue(key, v).
    Q_INVOKABLE void setSettings(QObject *suite);
    // Applies one panel update (compact JSON) and shows the panel. An update
    // that does not decode changes nothing and leaves one diagnostics line.
    Q_INVOKABLE void show(const QString &update);
    Q_INVOKABLE void hide();
    // Where the shelf keeps its copies (the program's data folder).
    Q_INVOKABLE void setShelfFolder(const QString &folder);
    bool visible() const;
    // The panel's window, for the program's own checks; null before show.
    Q_INVOKABLE QObject *panelWindow() const;

Q_SIGNALS:
    void hotkey();
    void talk(int on);
    void action(const QString &text);
    // One plain line for the program's diagnostics log.
    void diagnostics(const QString &line);

private:
    std::unique_ptr<dunmar::bridge::HotkeyLogic> m_keys;
    std::unique_ptr<dunmar::bridge::RawKeySource> m_source;
    std::unique_ptr<dunmar::bridge::WindowKeySource> m_windowKeys; // without global keys
    QTimer *m_talkTimer = nullptr;
    std::unique_ptr<dunmar::bridge::BridgeSettings> m_settings;
    std::unique_ptr<dunmar::bridge::HelperPanel> m_panel;
    QString m_shelfFolder;
};
