#pragma once

#include "desktop/HelperPanelState.h"
#include "desktop/HelperPort.h"
#include "desktop/LessonTexts.h"
#include "platform/Timer.h"

#include <QDateTime>
#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QRandomGenerator>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class CommandListener;
class CommandRecogniser;
class SettingsSuite;

// The floating helper: loads the bridge plug-in from the plug-ins folder,
// keeps its one root object for the life of the program and drives it only
// by method names, property reads and its signals. It keeps the panel's
// state, answers the panel's actions, the double tap and the talk key, runs
// requests through the assistant, mirrors the voice flow and the reminder
// alert, and moves the panel on by itself over time (all on the platform
// clock). Without a plug-in the helper is off and every call is skipped.
class DesktopHelper : public QObject
{
    Q_OBJECT
public:
    explicit DesktopHelper(QObject *parent = nullptr);
    // With the listener's recogniser (tests).
    DesktopHelper(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent = nullptr);
    ~DesktopHelper() override;

    // <program folder>/../lib/dunmar/plugins/DesktopBridge.so, or the file
    // DUNMAR_HELPER_PLUGIN names (none when it is empty).
    static QString pluginPath();
    // The program's helper, for the pages that choose its keys; none until
    // the program names it.
    static DesktopHelper *shared();
    static void setShared(DesktopHelper *helper);

    void setPort(HelperPort port) { m_port = std::move(port); }
    // Loads and wires the bridge; once live, later calls do nothing. False
    // (with one diagnostics line) when there is no usable plug-in.
    bool start(SettingsSuite *settings, const QString &path = pluginPath());
    // Wires a bridge object made elsewhere (the loaded plug-in's, or a test's).
    bool startWith(SettingsSuite *settings, QObject *bridge);
    bool live() const { return m_bridge != nullptr; }
    QObject *bridge() const { return m_bridge; }

    int callKey() const;
    int talkKey() const;
    void applyKeys();

    bool trusted() const;
    bool visible() const;
    // Sends the whole panel state to the bridge.
    void show();
    // Drops what is being heard, stops the idle life, ends a shown reminder
    // and fades the panel out.
    void hide();

    const HelperPanelState &panel() const { return m_panel; }
    CommandListener *ear() const { return m_ear; }
    const HelperPort::History &history() const { return m_history; }

    // The bridge's reports, each handled on a later turn of the main thread.
    void handleAction(const QString &action);
    void summon();
    void talk(bool pressed);
    void listen(bool greet);

    // The voice flow's phase and the reminder alert, as they change.
    void mirrorPhase(const HelperVoice &voice);
    void alertChanged(const QString &id);
    // A due reminder in the panel; false, with nothing changed, when the
    // panel is busy or there is no bridge.
    bool showReminder(const AppAlert &alert);
    QString reminding() const { return m_reminding; }

    void settleLater(double seconds);
    void hideLater(double seconds);
    void startCompanion();
    bool companionRunning() const { return m_companionOn; }

    // The guided tour: starts (again) at its intro, or ends it and marks it
    // seen ("helperTutorialSeen"). While it runs it takes the panel's
    // actions, the talk key and the double tap; nothing said or typed reaches
    // the assistant.
    void startLessons();
    void finishLessons();
    std::optional<HelperLesson> lesson() const { return m_lesson; }
    static constexpr int lessonSteps = 6;

    // Every panel state in turn, for the mascot's demonstration; stopStates() cuts it short.
    QCoro::Task<> playStates();
    void stopStates() { ++m_statesRun; }

    // The idle life's draws (tests seed it).
    void seedRandom(quint32 seed) { m_random.seed(seed); }

    static constexpr qint64 historyGapSeconds = 600;
    static constexpr int historyPairs = 6;

Q_SIGNALS:
    // Every double tap of the call key.
    void summoned();

private Q_SLOTS:
    void onHotkey();
    void onTalk(int on);
    void onAction(const QString &text);
    void onDiagnostics(const QString &line);

private:
    bool readFlag(const char *name) const;
    bool listening() const;
    void cancelListening();
    bool voiceBusy() const;   // recording or processing
    bool recording() const;
    bool english() const;
    void setChoices(QList<HelperChoice> choices);
    void reset();
    void choose(const QString &id);
    void heardFinished(const QString &text);
    void liveHeard(const QString &text);
    void handleRequest(const QString &text);
    QCoro::Task<> runRequest(QString text);
    QCoro::Task<> runConfirmed(std::function<QCoro::Task<AssistantReply>()> action);
    QCoro::Task<> startListening(QStringList hints);
    void finishRecording();
    void discardRecording();
    void dismissReminder();
    void dropReminder();
    void startRecordClock(const QString &first, const QString &second);
    qint64 recordedSeconds() const;   // the recording's clock, else the time since it showed
    void companionTurn();
    void scheduleCompanion();
    int draw(int low, int high) { return int(m_random.bounded(low, high + 1)); }

    // The tour (DesktopHelperLessons.cpp).
    bool lessonAction(const QString &action);
    void lessonHeard(const QString &text);
    void lessonListenFailed(const QString &error);
    void nextLesson(void (DesktopHelper::*step)(), double seconds);
    void showLesson(const QString &mood, const QString &reply);
    void beginLesson(HelperLesson lesson);
    void lessonTalk();
    void lessonTap();
    void lessonWrite();
    void lessonShot();
    void lessonRecord();
    void lessonRecordFrame(int second);
    void lessonDrag();
    QString praise(HelperLesson lesson, const QString &text);
    lessonTexts::Keys lessonKeys() const;
    bool lessonSpeaking() const;

    HelperPort m_port;
    QPluginLoader m_loader;
    QPointer<QObject> m_bridge;
    SettingsSuite *m_settings = nullptr;
    CommandListener *m_ear = nullptr;   // child

    HelperPanelState m_panel;
    std::function<QCoro::Task<AssistantReply>()> m_pendingConfirm;
    HelperPort::History m_history;
    QDateTime m_lastTalk;
    QString m_reminding;
    bool m_hideAfterReminder = false;
    HelperVoice m_voice;
    bool m_voiceSeen = false;
    bool m_resultOffered = false;       // the panel offers the voice flow's result
    QString m_alertId;
    bool m_alertSeen = false;

    Timer m_hideTask;                   // the one pending settle or hide
    std::function<void()> m_hideWork;
    Timer m_recordClock;
    qint64 m_recordStart = 0;           // ms on the clock
    QString m_recordFirst, m_recordSecond;
    Timer m_companion;
    std::function<void()> m_companionStep;
    bool m_companionOn = false;
    int m_companionCount = 0;
    quint64 m_statesRun = 0;
    std::optional<HelperLesson> m_lesson;
    Timer m_tutorialTask;               // the one pending step of the tour
    std::function<void()> m_tutorialStep;
    QRandomGenerator m_random {QRandomGenerator::securelySeeded()};
};

} // namespace dunmar
