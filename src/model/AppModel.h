#pragma once

#include "llm/ModelChoice.h"
#include "llm/OwnModel.h"
#include "kit/AppTypes.h"
#include "kit/Navigation.h"
#include "assistant/AssistantReply.h"
#include "model/IntentHooks.h"
#include "model/UserSettings.h"
#include "nudges/MascotNudge.h"
#include "meetings/MeetingStore.h"
#include "projects/Project.h"
#include "people/NickRules.h"
#include "reminders/ReminderItem.h"
#include "settings/SupportConversation.h"
#include "tasks/TaskStore.h"
#include "team/AssignSuggestions.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>
#include <optional>
#include <utility>


class QQmlEngine;
class QJSEngine;

namespace dunmar {

class CalendarStore;
struct CalendarEvent;
enum class MascotMood;
class SpeechModels;
class VoiceFlow;
class ScreenshotTasks;
class DelegationFlow;
class IncomingTasks;
class PeopleStore;
class TeamStore;
class TeamMembers;
class ProjectStore;
class BoardSync;
Q_MOC_INCLUDE("projects/BoardSync.h")
struct Person;
class DunmarCloud;
Q_MOC_INCLUDE("cloud/DunmarCloud.h")
Q_MOC_INCLUDE("assistant/AssistantEngine.h")
class RemindersStore;
class SettingsSuite;
class TextModel;
class LocalModel;
Q_MOC_INCLUDE("llm/LocalModel.h")
class Training;
class TrainingQueue;
Q_MOC_INCLUDE("llm/Training.h")
class WiFiGate;
Q_MOC_INCLUDE("cloud/NetStatus.h")
class Timer;
class MomentWatch;
class PlanHost;
class NudgeCenter;
Q_MOC_INCLUDE("nudges/NudgeCenter.h")
class BriefingHost;
class WeekReportHost;
struct WeekData;
class WeekFigures;
Q_MOC_INCLUDE("briefings/week/WeekFigures.h")
class CallCapture;
namespace assistant {
class Engine;
}
namespace sync {
class SyncEngine;
}

// The one app-wide state object of the main thread: where the interface
// stands, the owned stores, and the operations that span several of them.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_MOC_INCLUDE("sync/SyncEngine.h")
    Q_PROPERTY(dunmar::UserSettings *settings READ settings CONSTANT)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders CONSTANT)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar CONSTANT)
    Q_PROPERTY(dunmar::PeopleStore *people READ people CONSTANT)
    Q_PROPERTY(dunmar::ProjectStore *projects READ projects CONSTANT)
    Q_PROPERTY(dunmar::BoardSync *boards READ boards CONSTANT)
    // The confirmation a link asks for: {"title", "message", "confirm"}, empty when none.
    Q_PROPERTY(QVariantMap prompt READ prompt NOTIFY promptChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team CONSTANT)
    Q_MOC_INCLUDE("team/DelegationFlow.h")
    Q_MOC_INCLUDE("team/TeamMembers.h")
    Q_PROPERTY(dunmar::DelegationFlow *delegations READ delegations CONSTANT)
    Q_PROPERTY(dunmar::TeamMembers *members READ members CONSTANT)
    Q_PROPERTY(dunmar::sync::SyncEngine *sync READ syncEngine CONSTANT)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks CONSTANT)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings CONSTANT)
    Q_PROPERTY(dunmar::Navigation *nav READ nav CONSTANT)
    Q_PROPERTY(dunmar::AppScreen screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(dunmar::AppTab::Value tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool showReminders READ showReminders WRITE setShowReminders NOTIFY showRemindersChanged)
    Q_PROPERTY(bool showProjects READ showProjects WRITE setShowProjects NOTIFY showProjectsChanged)
    Q_PROPERTY(dunmar::AppDesk desk READ desk WRITE setDesk NOTIFY deskChanged)
    Q_PROPERTY(dunmar::PlanTab::Value planTab READ planTab WRITE setPlanTab NOTIFY planTabChanged)
    Q_PROPERTY(dunmar::AppSheet sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(bool importingCall READ importingCall WRITE setImportingCall NOTIFY importingCallChanged)
    Q_PROPERTY(bool calendarOpen READ calendarOpen WRITE setCalendarOpen NOTIFY calendarOpenChanged)
    Q_PROPERTY(bool trainAskOpen READ trainAskOpen WRITE setTrainAskOpen NOTIFY trainAskOpenChanged)
    Q_PROPERTY(bool askOpen READ askOpen WRITE setAskOpen NOTIFY askOpenChanged)
    Q_PROPERTY(bool openLite READ openLite WRITE setOpenLite NOTIFY openLiteChanged)
    Q_PROPERTY(bool developerOpen READ developerOpen WRITE setDeveloperOpen NOTIFY developerOpenChanged)
    Q_PROPERTY(bool chatOpen READ chatOpen WRITE setChatOpen NOTIFY chatOpenChanged)
    Q_PROPERTY(bool briefingOpen READ briefingOpen WRITE setBriefingOpen NOTIFY briefingOpenChanged)
    Q_PROPERTY(bool supportOpen READ supportOpen WRITE setSupportOpen NOTIFY supportOpenChanged)
    Q_PROPERTY(bool supportInboxOpen READ supportInboxOpen WRITE setSupportInboxOpen NOTIFY supportInboxOpenChanged)
    Q_PROPERTY(int supportWaiting READ supportWaiting WRITE setSupportWaiting NOTIFY supportWaitingChanged)
    // The user's own support conversation (AppModelSupport.cpp).
    Q_PROPERTY(dunmar::SupportConversation *supportConversation READ supportConversation CONSTANT)
    Q_PROPERTY(int unreadSupportCount READ unreadSupportCount NOTIFY supportChanged)
    Q_PROPERTY(QString chatWith READ chatWith WRITE setChatWith NOTIFY chatWithChanged)
    Q_PROPERTY(QUuid openPerson READ openPerson WRITE setOpenPerson NOTIFY openPersonChanged)
    // The nickname search to show: {"id", "nick", "person"}; empty for none.
    Q_PROPERTY(QVariantMap nickFind READ nickFind NOTIFY nickFindChanged)
    Q_PROPERTY(QUuid openProject READ openProject WRITE setOpenProject NOTIFY openProjectChanged)
    Q_PROPERTY(QString composeFor READ composeFor WRITE setComposeFor NOTIFY composeForChanged)
    Q_PROPERTY(QString composeWhat READ composeWhat WRITE setComposeWhat NOTIFY composeWhatChanged)
    Q_PROPERTY(dunmar::AppAlert alert READ alert WRITE setAlert NOTIFY alertChanged)
    Q_PROPERTY(dunmar::AppNotice notice READ notice NOTIFY noticeChanged)
    // The mascot's current nudge (AppModelNudges.cpp); none at launch.
    Q_PROPERTY(dunmar::MascotNudge nudge READ nudge NOTIFY nudgeChanged)
    Q_PROPERTY(dunmar::NudgeCenter *nudges READ nudges CONSTANT)
    Q_PROPERTY(int chatUnread READ chatUnread WRITE setChatUnread NOTIFY chatUnreadChanged)
    Q_PROPERTY(dunmar::OwnModel *own READ own CONSTANT)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud CONSTANT)
    Q_PROPERTY(dunmar::assistant::Engine *assistant READ assistantEngine CONSTANT)
    Q_PROPERTY(dunmar::LocalModel *lite READ localModel CONSTANT)
    Q_PROPERTY(dunmar::Training *training READ training CONSTANT)
    Q_PROPERTY(QObject *speechModels READ speechModelsObject CONSTANT)
    Q_PROPERTY(dunmar::WiFiGate *wifi READ wifi CONSTANT)
    Q_PROPERTY(dunmar::VoiceFlow *voice READ voice CONSTANT)
    Q_PROPERTY(dunmar::PlanHost *planHost READ planHost CONSTANT)
    Q_PROPERTY(dunmar::WeekFigures *weekFigures READ weekFigures CONSTANT)
    Q_MOC_INCLUDE("meetings/CallCapture.h")
    Q_PROPERTY(dunmar::CallCapture *callCapture READ callCapture CONSTANT)
    Q_MOC_INCLUDE("plans/PlanHost.h")
    Q_PROPERTY(dunmar::BriefingHost *briefingHost READ briefingHost CONSTANT)
    Q_MOC_INCLUDE("briefings/day/BriefingHost.h")
    // What the week report sheet asks for.
    Q_PROPERTY(dunmar::WeekReportHost *weekReportHost READ weekReportHost CONSTANT)
    Q_MOC_INCLUDE("briefings/report/WeekReportHost.h")
    Q_PROPERTY(dunmar::ScheduleDraft scheduleDraft READ scheduleDraft WRITE setScheduleDraft NOTIFY scheduleDraftChanged)
    // The mascot's mood for the voice flow, by its raw name.
    Q_PROPERTY(QString voiceMood READ voiceMoodName NOTIFY voiceMoodChanged)
    Q_MOC_INCLUDE("voiceflow/VoiceFlow.h")
    Q_PROPERTY(dunmar::ScreenshotTasks *screenshots READ screenshots CONSTANT)
    Q_MOC_INCLUDE("assistant/ScreenshotTasks.h")
    // The call picker's filter: the name patterns of every audio type.
    Q_PROPERTY(QStringList callFileFilters READ callFileFilters CONSTANT)
    Q_PROPERTY(QUrl callPickFolder READ callPickFolder CONSTANT)
    Q_PROPERTY(QString saveTrouble READ saveTrouble NOTIFY saveTroubleChanged)
public:
    // The single shared instance, created on first use.
    static AppModel *shared();
    static AppModel *create(QQmlEngine *, QJSEngine *);

    // A fresh model over the given settings suites (tests); the shared one
    // uses the standard and group suites.
    AppModel(SettingsSuite *standard, SettingsSuite *group, QObject *parent = nullptr);
    ~AppModel() override;

    UserSettings *settings() const { return m_settings; }
    RemindersStore *reminders() const { return m_reminders; } // the user's reminders
    CalendarStore *calendar() const { return m_calendar; }    // the user's calendar events
    ProjectStore *projects() const { return m_projects; }     // the project boards
    PeopleStore *people() const { return m_people; }          // the dossiers of acquaintances
    TeamStore *team() const { return m_team; }                // the tasks handed to people
    DelegationFlow *delegations() const { return m_delegations; } // handing them out, keeping them in step
    IncomingTasks *incoming() const { return m_incoming; }    // tasks others handed to the user
    TeamMembers *members() const { return m_members; }        // the user's team on the back end
    // Joins the team of an invitation code, with its notices; on success the team tab shows.
    QCoro::Task<> joinTeam(QString code);
    // Asks the back end which team the code leads to, then asks the user to join
    // it by its name and its owner's; a notice when it cannot be named.
    QCoro::Task<> askToJoinTeam(QString code);
    // The same for a shared board (its name and its owner's) and a shared
    // task (its title and its sender).
    QCoro::Task<> askToJoinBoard(QString code);
    QCoro::Task<> askToTakeTask(QString code);
    // Accepts a chat invitation and opens its room, or says why not.
    QCoro::Task<> acceptChatInvite(QString code);
    // The invitation link of the user's team ("https://dunmar.app/j/<code>"), none without one.
    std::optional<QUrl> teamInviteURL() const;
    // The names of the people the app knows, for dictation and anonymising.
    QStringList knownNames() const;
    // The names taken out of training samples: the people, the user, the
    // account's profile name, then every project's name.
    QStringList trainingNames() const;
    // The messenger is asked to open a chat with the dossier's account (none: nothing).
    void openChat(const Person &person);
    // Sets a dossier's follow-up to the start of today plus `days` (none when
    // negative) and its "Связаться: …" reminder at the user's remind hour.
    Q_INVOKABLE void scheduleContactReminder(const QUuid &personId, int days);
    std::optional<ChatTarget> chatTarget() const { return m_chatTarget; }
    std::optional<ChatTarget> takeChatTarget() { return std::exchange(m_chatTarget, std::nullopt); }
    TaskStore *tasks() const { return m_tasks; } // the user's tasks and voice notes
    MeetingStore *meetings() const { return m_meetings; } // recorded meetings and calls
    VoiceFlow *voice() const { return m_voice; }               // recording and analysis
    // What the plan screen asks of the program (summary, letter, deletion).
    PlanHost *planHost() const { return m_planHost; }
    // What the day briefing asks of the program (the agenda, the model).
    BriefingHost *briefingHost() const { return m_briefingHost; }
    WeekReportHost *weekReportHost(); // AppModelWeekReport.cpp, made on first use
    // The week as the stores hold it at the clock's now.
    WeekData weekDataNow() const;
    // The Friday week report notification laid out again.
    void scheduleWeekReport();
    // The current week's figures, built again a moment after a store changes.
    WeekFigures *weekFigures() const { return m_weekFigures; }
    // The shared call recording, made on first use.
    CallCapture *callCapture() const;
    // Records a calendar meeting: its attendees the people store lacks are
    // added (each at the front, one save each), then the recording starts and
    // the voice sheet opens.
    void prepareMeetingRecording(const CalendarEvent &event);
    // The calendar meeting whose preparation brief is up; none: closed.
    std::optional<CalendarEvent> briefEvent() const;
    void setBriefEvent(const std::optional<CalendarEvent> &event);
    // The same for an upcoming event by its id; an unknown id does nothing.
    Q_INVOKABLE void recordCalendarMeeting(const QString &eventId);
    // A finished call recording analysed at once: the plans tab, and the voice
    // sheet once its run has begun.
    QCoro::Task<> analyzeCallRecording(QString file, std::optional<QString> title);
    // A call recording kept as a stored call waiting for analysis.
    QCoro::Task<> saveCallRecording(QString file, std::optional<QString> title);
    // A file from the call picker: analysed when the voice flow is free,
    // otherwise kept waiting; titled by callPeerName. The file is only read.
    Q_INVOKABLE void importCallFile(const QUrl &file);
    QStringList callFileFilters() const;
    QUrl callPickFolder() const; // the home folder
    // Accepts the voice sheet's result: a note's tasks go to the tasks tab; a
    // meeting's or call's plan opens on its plan tab once the plan screen is
    // offered, else the sheet only closes.
    Q_INVOKABLE void acceptVoiceResult();
    // Cancels the voice flow when it works on the meeting (closing its sheet),
    // leaves the meeting's plan screen, then removes the meeting with its
    // record and recording files. Reminders and assignments stay.
    void deleteMeeting(const QUuid &id);
    Q_INVOKABLE void deleteMeeting(const QString &id);
    // Open plan tasks that a named speaker owns and nobody was handed yet, in
    // meeting and stage order.
    QList<AssignSuggestion> assignablePlanTasks() const;
    // Listening while recording, thinking while processing, else the cheer
    // when set, else by the hour: idle from 06:00 to 22:59, sleepy otherwise.
    MascotMood voiceMood() const;
    QString voiceMoodName() const;
    static MascotMood voiceMoodFor(bool recording, bool processing, const std::optional<MascotMood> &cheer,
                                   const QTime &localTime);
    // The mascot's cheer after an award; none: the voice flow and the hour decide.
    std::optional<MascotMood> petCheer() const { return m_petCheer; }
    void setPetCheer(const std::optional<MascotMood> &cheer);
    // A piece of work finished: the proud face until 2 s after the last one.
    Q_INVOKABLE void celebrateDone();
    SpeechModels *speechModels() const { return m_speechModels; }
    QObject *speechModelsObject() const;
    // "Не удалось сохранить — на диске нет места" while a store's file cannot
    // be written (its writer keeps the change and retries), empty once every
    // save lands. The window shows it for as long as it lasts.
    QString saveTrouble() const;

    // The stores kept equal with the user's other devices; set up with the account.
    sync::SyncEngine *syncEngine() const { return m_sync; }

    // The navigation state; the properties below forward to it.
    Navigation *nav() const { return m_nav; }
    AppScreen screen() const { return m_nav->screen(); }
    void setScreen(const AppScreen &v) { m_nav->setScreen(v); }
    AppTab::Value tab() const { return m_nav->tab(); }
    void setTab(AppTab::Value v) { m_nav->setTab(v); }
    bool showReminders() const { return m_nav->showReminders(); }
    void setShowReminders(bool v) { m_nav->setShowReminders(v); }
    bool showProjects() const { return m_nav->showProjects(); }
    void setShowProjects(bool v) { m_nav->setShowProjects(v); }
    AppDesk desk() const { return m_nav->desk(); }
    void setDesk(const AppDesk &v) { m_nav->setDesk(v); }
    PlanTab::Value planTab() const { return m_nav->planTab(); }
    void setPlanTab(PlanTab::Value v) { m_nav->setPlanTab(v); }
    AppSheet sheet() const { return m_nav->sheet(); }
    void setSheet(const AppSheet &v) { m_nav->setSheet(v); }
    bool importingCall() const { return m_nav->importingCall(); }
    void setImportingCall(bool v) { m_nav->setImportingCall(v); }
    bool calendarOpen() const { return m_nav->calendarOpen(); }
    void setCalendarOpen(bool v) { m_nav->setCalendarOpen(v); }
    bool trainAskOpen() const { return m_nav->trainAskOpen(); }
    void setTrainAskOpen(bool v) { m_nav->setTrainAskOpen(v); }
    bool askOpen() const { return m_nav->askOpen(); }
    void setAskOpen(bool v) { m_nav->setAskOpen(v); }
    bool openLite() const { return m_nav->openLite(); }
    void setOpenLite(bool v) { m_nav->setOpenLite(v); }
    bool developerOpen() const { return m_nav->developerOpen(); }
    void setDeveloperOpen(bool v) { m_nav->setDeveloperOpen(v); }
    bool chatOpen() const { return m_nav->chatOpen(); }
    void setChatOpen(bool v) { m_nav->setChatOpen(v); }
    bool briefingOpen() const { return m_nav->briefingOpen(); }
    void setBriefingOpen(bool v) { m_nav->setBriefingOpen(v); }
    bool supportOpen() const { return m_nav->supportOpen(); }
    void setSupportOpen(bool v) { m_nav->setSupportOpen(v); }
    bool supportInboxOpen() const { return m_nav->supportInboxOpen(); }
    void setSupportInboxOpen(bool v) { m_nav->setSupportInboxOpen(v); }
    int supportWaiting() const { return m_nav->supportWaiting(); }
    void setSupportWaiting(int v) { m_nav->setSupportWaiting(v); }
    QString chatWith() const { return m_nav->chatWith(); }
    void setChatWith(const QString &v) { m_nav->setChatWith(v); }
    QUuid openPerson() const { return m_nav->openPerson(); }
    void setOpenPerson(const QUuid &v) { m_nav->setOpenPerson(v); }
    QUuid openProject() const { return m_nav->openProject(); }
    void setOpenProject(const QUuid &v) { m_nav->setOpenProject(v); }
    QString composeFor() const { return m_nav->composeFor(); }
    void setComposeFor(const QString &v) { m_nav->setComposeFor(v); }
    QString composeWhat() const { return m_nav->composeWhat(); }
    void setComposeWhat(const QString &v) { m_nav->setComposeWhat(v); }
    AppAlert alert() const { return m_nav->alert(); }
    void setAlert(const AppAlert &v) { m_nav->setAlert(v); }
    AppNotice notice() const { return m_nav->notice(); }
    int chatUnread() const { return m_nav->chatUnread(); }
    ScheduleDraft scheduleDraft() const { return m_nav->scheduleDraft(); }
    void setScheduleDraft(const ScheduleDraft &v) { m_nav->setScheduleDraft(v); }
    void setChatUnread(int v) { m_nav->setChatUnread(v); }

    // Plain fields: changing them notifies nobody.
    QString &chatRoomToOpen() { return m_nav->chatRoomToOpen; }
    bool supportCounted = false;

    // The user's support conversation as the back end sent it last, the
    // answers in it not yet seen, and the send (AppModelSupport.cpp).
    SupportConversation *supportConversation() const { return m_support; }
    QList<cloud::SupportMessage> support() const;
    int unreadSupportCount() const;
    QCoro::Task<bool> sendSupportMessage(QString text);
    // On activation: for the support owner, counts the waiting threads
    // ("Новое обращение в поддержку" when the count grew since the last
    // one); reloads a used conversation ("Ответ поддержки" when it brought
    // an answer not seen before).
    void refreshSupport();
    QDateTime lastActiveRefresh; // invalid: never

    // Shows a notice and clears it 2.2 s after the last call.
    Q_INVOKABLE void showNotice(const QString &icon, const QString &text) { m_nav->showNotice(icon, text); }
    // Removes the notice at once; its pending clear does not run.
    Q_INVOKABLE void dismissNotice() { m_nav->dismissNotice(); }
    // Closes the app-level sheet unless the voice sheet shows a result.
    Q_INVOKABLE void closeSheet() { m_nav->closeSheet(); }
    Q_INVOKABLE void showDesk(const dunmar::AppDesk &desk) { m_nav->showDesk(desk); }
    Q_INVOKABLE void openMeetingPlan(const QUuid &meeting) { m_nav->openMeetingPlan(meeting); }
    Q_INVOKABLE void showScreen(dunmar::AppScreen::Kind kind) { m_nav->showScreen(kind); }
    Q_INVOKABLE void openSheet(dunmar::AppSheet::Kind kind, const QString &reminder = {}) { m_nav->openSheet(kind, reminder); }

    // Starts what needs the user's permissions and account: the calendar, the
    // reminders when already allowed, the back-end account when one is
    // configured, and the due-reminder alert. Called at start for an
    // onboarded user and when onboarding ends; safe to call again.
    Q_INVOKABLE void startServices();
    // Restarts the 20 s timer that raises the alert of a due reminder.
    void startAlertTimer();
    // One tick of that timer: the first open reminder whose alarm (or timed
    // due moment) passed less than 600 s ago and was not alerted yet.
    void checkDueReminders();
    static constexpr qint64 alertIntervalMs = 20'000;
    // The key of one alerted occurrence: the id and the moment's seconds.
    static QString alertKey(const ReminderItem &item, const QDateTime &moment);
    QSet<QString> shownAlerts; // alerted occurrences of this run
    // The desktop helper's panel, offered each new alert first; true when it took it.
    std::function<bool(const AppAlert &)> helperTakesReminder;
    // Whether the desktop helper runs, and its listening with a greeting
    // (the helper's wiring fills both).
    std::function<bool()> helperLive;
    std::function<void()> helperListen;

    // The mascot's nudges (AppModelNudges.cpp): the current one, the check
    // nudgeCheckDelayMs after each activation, its presentation and its action.
    NudgeCenter *nudges() const { return m_nudges; }
    MascotNudge nudge() const;
    void checkNudge();
    void presentNudge(const MascotNudge &nudge);
    Q_INVOKABLE void performNudge(const dunmar::MascotNudge &nudge);
    static constexpr qint64 nudgeCheckDelayMs = 1200;

    // The window became active; counts the activation and refreshes when
    // more than 60 s passed since the last refresh (more than 5 s when it
    // comes from the background).
    Q_INVOKABLE void sceneBecameActive(bool fromBackground);

    // The open plan tasks that done tasks stand for become done (1.5 s after
    // an activation refresh, worked out on a worker), then those whose
    // reminder was completed.
    QCoro::Task<> mirrorDoneTasksToPlans();
    // Open plan tasks whose reminder was completed become done.
    void syncPlanTasksFromReminders();
    // The notes of the plan tasks' reminders follow the plans (2 s after an
    // activation refresh); notes the user wrote stay.
    void refreshPlanTaskReminderNotes();

    // Whether the voice sheet now shows a result (the voice flow answers).
    std::function<bool()> voiceShowsResult;
    // Whether the voice flow records or processes (the voice flow answers).
    std::function<bool()> voiceIsBusy;

    // Follows the route of a tapped notification ("call:<id>", "chat:<room>",
    // "support", "brief", "supportInbox", "team", "tasks", "weekReport",
    // "recording"); every route but a call brings the main screen.
    Q_INVOKABLE void handleNotificationRoute(const QString &route, const QString &ticket = {}, bool video = false);
    // A notice of the text, with " · " and the detail when there is one.
    Q_INVOKABLE void showNoticeWithDetail(const QString &icon, const QString &text, const QString &detail);
    // Posts the notification of a finished analysis and brings the voice
    // sheet back when the flow shows its result.
    void announceVoiceResult(dunmar::VoiceKind kind, const QString &body, const QUuid &meeting = {});
    // Registers the push token with the back end unless it was already
    // registered for the same account.
    QCoro::Task<> registerPushToken(QString token);

    // Every URL opened with the program: its own "dunmar:" links, web links
    // and audio files. A link whose view no area offers changes nothing and
    // leaves a diagnostics line.
    Q_INVOKABLE void handleURL(const QUrl &url);
    // Whether an area offers the view (the ViewRegistry).
    static bool offers(const QString &view);

    // What the intents ask of the voice flow.
    QCoro::Task<bool> startFromShortcut(dunmar::VoiceKind kind);
    QCoro::Task<> controlFromShortcut(dunmar::IntentCommand command);

    // Rebuilds the widget snapshot and writes it when it changed.
    void updateWidgetSnapshot();
    // Lays the brief notifications of the coming week out again from the
    // preferences, the tasks and the assignments.
    Q_INVOKABLE void scheduleMorningBrief();
    // The plain agenda of [from, to) as the assistant tells it.
    QString agendaAnswer(const QDateTime &from, const QDateTime &to, bool meetingsOnly);
    // Restarts the 1 s wait after which the widget snapshot is rebuilt; the
    // task, reminders and meeting stores call it on every change.
    void scheduleWidgetRefresh();

    // The user's own model endpoint.
    OwnModel *own() const { return m_own; }
    // The on-device model.
    LocalModel *localModel() const { return m_localModel; }
    // The consent to send examples for training.
    Training *training() const { return m_training; }
    // The anonymised exchanges waiting to be sent for training.
    TrainingQueue *trainingQueue() const { return m_trainingQueue; }
    WiFiGate *wifi() const;
    // The back end's model and the on-device model, once they are there.
    void setCloudBackEnd(std::optional<CloudBackEnd> cloud) { m_cloudBackEnd = std::move(cloud); }
    void setDeviceBackEnd(std::optional<DeviceBackEnd> device) { m_deviceBackEnd = std::move(device); }
    // The own model when it is configured and "ownPreferred" is on.
    OwnModel *ownModelInUse() const;
    // The back end that serves a request now, or none.
    // `needed` false: the caller answers without a model too, so no alert
    // says that none is there.
    QCoro::Task<TextModel *> textModel(bool needed = true);
    // The chosen model's answer, or the caller's rules when none answers.
    QCoro::Task<ModelAnswer> complete(QString system, QString user, qint64 maxTokens, float temperature,
                                      std::function<QString()> rules);
    // The test the cloud client applies before each completion: only an
    // "allowed" choice lets text go to the back end's model.
    static std::function<bool()> cloudConsentCheck();

    // The assistant: one request in, one reply out (the engine, made on first use).
    assistant::Engine *assistantEngine();
    ScreenshotTasks *screenshots(); // the picture-to-tasks flow, made on first use
    QCoro::Task<AssistantReply> runCommand(QString text, QList<std::pair<QString, QString>> earlier = {});
    // A question over the user's meetings, tasks and assignments: the answer and
    // the meetings it cites, or none.
    QCoro::Task<std::optional<std::pair<QString, QList<Meeting>>>> ask(QString question,
                                                                      QList<std::pair<QString, QString>> history = {});
    // Texts about meetings: the lines and the model's brief before a calendar
    // meeting, the summary and the follow-up letter after a recorded one.
    QStringList personBriefText(const QStringList &attendees, const QString &topic) const;
    QCoro::Task<std::optional<QString>> meetingBrief(QString title, QDateTime start, QStringList people);
    QString meetingSummaryText(const Meeting &meeting) const;
    QCoro::Task<std::optional<QString>> writeFollowUpEmail(Meeting meeting);

    // Shared boards: pushes, pulls, sharing and their files (the store's
    // hooks lead here).
    BoardSync *boards() const { return m_boards; }
    void scheduleBoardPush(const QUuid &boardId);
    void pullSharedBoards();
    void boardAttachmentAdded(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &boardId);

    // A confirmation: `onConfirm` runs only when the user confirms; a newer
    // one replaces a pending one.
    void askConfirmation(const QString &title, const QString &message, const QString &confirm,
                         std::function<void()> onConfirm);
    QVariantMap prompt() const { return m_prompt; }
    Q_INVOKABLE void answerPrompt(bool confirmed);

    // The one back-end client.
    DunmarCloud *cloud() const { return m_cloud; }
    // Makes sure the back-end account exists before something relies on it.
    QCoro::Task<> ensureCloudAccount();
    // Refreshes the account state; a failure goes to the diagnostics log.
    QCoro::Task<> refreshCloudAccount();
    // A signature set while the account had no name (the first run's) becomes its name.
    QCoro::Task<> nameAccountFromSignature();

    // The nickname search (AppModelPeople.cpp): a nickname to prefill and the
    // dossier person to link, both may be empty.
    QVariantMap nickFind() const { return m_nickFind; }
    Q_INVOKABLE void openNickFind(const QString &nick, const QString &person = {});
    Q_INVOKABLE void closeNickFind();
    // Fetches the team's members; no team empties the list, a failed fetch keeps it.
    Q_INVOKABLE void refreshTeamMembers();
    // The user's chat rooms, team or not, fetched for `chatUnread` (AppModelChat.cpp),
    // also on every realtime "chat" frame; no account asks nothing, a failed
    // fetch changes nothing.
    Q_INVOKABLE void refreshTeamChat();
    // Counts the rooms with unseen messages from others into `chatUnread`, with
    // a notice when the count grew while the messenger is not on screen:
    // "Новое в чате команды" when only team rooms are unread, else "Новое сообщение".
    void notifyTeamChat(const QList<cloud::ChatRoom> &rooms);
    // The messenger is on screen: its desk page or its tab, or asked to come up.
    bool chatShown() const;

Q_SIGNALS:
    void screenChanged();
    void tabChanged();
    void showRemindersChanged();
    void showProjectsChanged();
    void deskChanged();
    void planTabChanged();
    void sheetChanged();
    void importingCallChanged();
    void calendarOpenChanged();
    void trainAskOpenChanged();
    void askOpenChanged();
    void openLiteChanged();
    void developerOpenChanged();
    void chatOpenChanged();
    void briefingOpenChanged();
    void supportOpenChanged();
    void supportInboxOpenChanged();
    void supportWaitingChanged();
    void supportChanged();
    void chatWithChanged();
    void openPersonChanged();
    void nickFindChanged();
    void openProjectChanged();
    void composeForChanged();
    void composeWhatChanged();
    void alertChanged();
    void noticeChanged();
    void nudgeChanged();
    void chatUnreadChanged();
    void scheduleDraftChanged();
    void promptChanged();
    void voiceMoodChanged();
    void saveTroubleChanged();
    // A due activation refresh: the stores refresh their data.
    void activationRefresh();
    // One of the owned objects changed (delivered on a later turn).
    void changed();

private:
    UserSettings *m_settings; // child
    RemindersStore *m_reminders = nullptr; // child
    CalendarStore *m_calendar = nullptr;   // child
    PeopleStore *m_people = nullptr;       // child
    TeamStore *m_team = nullptr;           // child
    DelegationFlow *m_delegations = nullptr; // child
    IncomingTasks *m_incoming = nullptr;     // child
    TeamMembers *m_members = nullptr;        // child
    void wireTeam(); // AppModelTeam.cpp
    void wireWeek(); // AppModelWeek.cpp
    WeekFigures *m_weekFigures = nullptr; // child
    void wireProfile(); // AppModelPeople.cpp: the break and the working hours through the client
    QCoro::Task<> countWaitingSupport(); // AppModelSupport.cpp
    void wireMascot(); // AppModelMascot.cpp: the mascot's day over the stores
    void mascotOnActivation(); // AppModelMascot.cpp: the clock's start and the greeting
    ProjectStore *m_projects = nullptr;
    std::optional<ChatTarget> m_chatTarget;
    QVariantMap m_nickFind;
    Navigation *m_nav;         // child
    DunmarCloud *m_cloud = nullptr; // child
    SupportConversation *m_support = nullptr; // child
    TaskStore *m_tasks = nullptr; // child
    MeetingStore *m_meetings = nullptr; // child
    SpeechModels *m_speechModels = nullptr; // child
    VoiceFlow *m_voice = nullptr; // child
    PlanHost *m_planHost = nullptr; // child
    void makePlanHost(); // AppModelVoice.cpp
    NudgeCenter *m_nudges = nullptr; // child
    void makeNudges(); // AppModelNudges.cpp
    void scheduleNudgeCheck();
    BriefingHost *m_briefingHost = nullptr; // child
    void makeBriefingHost(); // AppModelBriefing.cpp
    // What is laid out alongside the briefs, from the same moment.
    void scheduleWithBriefs(const QDateTime &now);
    WeekReportHost *m_weekReportHost = nullptr; // child
    void wireWeekReport(); // AppModelWeekReport.cpp
    std::optional<MascotMood> m_petCheer;
    MomentWatch *m_moodWatch = nullptr; // child: wakes at 06:00 and 23:00, when the mood's hour turns
    void watchMoodHours();
    Timer *m_cheerEnd = nullptr; // child, made by the first celebration
    // Makes the speech models and the voice flow and fills the flow's hooks.
    void makeVoiceFlow();
    // A recording cut off last time becomes a stored meeting, with a notice.
    void recoverRecording();
public:
    // Imports the first file handed over in the group folder's "Inbox" as a
    // call; it is deleted only once its sound is in the meetings folder.
    void importInbox();
    // Chat attachment files (AppModelChatMedia.cpp).
    void watchChatMedia();
    // The transcripts and digests of voice messages (AppModelVoiceText.cpp).
    void wireVoiceText();
private:
    sync::SyncEngine *m_sync = nullptr; // child
    // Joins the stores to the sync engine (its collections in the engine's order).
    void joinSync();

    // The due part of an activation: reminders, the task mirror, deadline
    // nudges 2 s later, the account, the calendar.
    void refreshOnActivation();
    QCoro::Task<> startAccount();
    QCoro::Task<> prepareSpeechModels();
    // The "Через час — …" notices of the calendar's coming events; runs 1 s
    // after the last change of the events or of the setting, and 2 s after
    // each activation refresh.
    void scheduleMeetingAlerts();
    Timer *m_meetingNoticeDebounce = nullptr; // child
    Timer *m_alertTimer = nullptr; // child

    // Connects the owned objects to each other and to the model; last step
    // of the constructor.
    void wire();
    void wireChat();
    QCoro::Task<> fetchStartRooms();
    // Publishes the chat key of the account once the vault holds its key, so
    // others can seal for the user before the messenger was ever opened. At
    // each start and activation until the back end took it; the vault's
    // first key publishes too.
    QCoro::Task<> publishChatKey();
    bool m_chatKeyWatch = false;
    // The room list's fetch for the unread count: one at a time, and one more
    // when asked again meanwhile.
    bool m_chatRoomsFetching = false;
    bool m_chatRoomsAgain = false;
    // Forwards every property change of an owned object to changed().
    void forwardChanges(QObject *owned);
    // Rebuilds the widget snapshot 1 s after the last change of the object.
    void watchForWidget(QObject *store);
    // Follows whether any store's file fails to be written (saveTrouble).
    void watchSaves();
    void updateSaveFailing();
    bool m_saveFailing = false;
    SettingsSuite *standardSuite() const;
    SettingsSuite *groupSuite() const;

    SettingsSuite *m_standard = nullptr; // not owned; null: the shared suite
    SettingsSuite *m_group = nullptr;    // not owned; null: the shared suite
    Timer *m_widgetDebounce = nullptr;   // child
    OwnModel *m_own; // child
    LocalModel *m_localModel; // child
    Training *m_training; // child
    TrainingQueue *m_trainingQueue; // child
    std::optional<CloudBackEnd> m_cloudBackEnd;
    std::optional<DeviceBackEnd> m_deviceBackEnd;
    assistant::Engine *m_assistant = nullptr; // child, made on first use
    ScreenshotTasks *m_screenshots = nullptr;  // child, made on first use
    BoardSync *m_boards = nullptr; // child
    QVariantMap m_prompt;
    std::function<void()> m_onConfirm;
    void wireBoards();
};

} // namespace dunmar
