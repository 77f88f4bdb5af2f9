#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {

class SettingsSuite;

// The call recording: while the microphone records a meeting, the bridge
// plug-in's system-audio recorder ("DunmarSystemAudio") writes what the
// machine plays into a second track under the cache folder's "calls/"; at
// the end the track is mixed into the microphone file. Without the plug-in
// the meeting is the microphone alone, with one diagnostics line. The
// recorder is driven by method names, property reads and its captureEvent
// signal only. Main thread; the mix and the sweep of old tracks run off it.
class CallCapture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool permitted READ permitted NOTIFY permittedChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    // The caller's toast: symbol name, title, detail.
    using Toast = std::function<void(const QString &icon, const QString &title, const QString &detail)>;

    // Reads "callCaptureOn" from `settings`, checks the permission (which
    // loads the plug-in from `pluginPath`) and sweeps old tracks.
    explicit CallCapture(SettingsSuite *settings, const QString &pluginPath = defaultPluginPath(),
                         QObject *parent = nullptr);
    ~CallCapture() override;

    // Over the program's settings suite and plug-in; made on first use.
    static CallCapture &shared();
    // The plug-in the helper loads too: <program folder>/../lib/dunmar/plugins.
    static QString defaultPluginPath();
    // "<cache>/calls" and "<cache>/calls/<UUID>.wav".
    static QString trackFolder();
    static QString trackPath(const QUuid &recording);
    // Deletes tracks last changed over an hour before `now`; returns the count.
    static int sweepOldTracks(const QDateTime &now);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool permitted() const { return m_permitted; }
    bool active() const { return m_active; }
    std::optional<QString> track() const { return m_track; }
    // Loaded once and kept; null without a usable plug-in.
    QObject *bridge();

    Q_INVOKABLE void refreshPermission();
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void openSettings();

    // Right after the microphone of a meeting started.
    void start(const QUuid &recording, Toast toast = {});
    void pause();
    void resume();
    // After the microphone stopped: stops the track and mixes it into the
    // microphone file. True when the file now holds both.
    QCoro::Task<bool> finish(QString microphoneFile);
    // The recording was thrown away: the track goes too.
    void cancel();
    // One event of the recorder (compact JSON of string values).
    void handleEvent(const QString &json);

Q_SIGNALS:
    void enabledChanged();
    void permittedChanged();
    void activeChanged();
    // The sweep ended; `removed` tracks went (tests wait for it).
    void swept(int removed);

private Q_SLOTS:
    void onBridgeEvent(const QString &json);

private:
    void setActive(bool on);
    void setPermitted(bool on);
    void stopBridge();

    SettingsSuite *m_settings = nullptr;
    QString m_pluginPath;
    QPluginLoader m_loader;
    QPointer<QObject> m_bridge;
    bool m_enabled = false;
    bool m_permitted = false;
    bool m_active = false;
    std::optional<QString> m_track;
    Toast m_toast;
};

} // namespace dunmar
