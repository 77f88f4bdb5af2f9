#pragma once

#include "llm/ModelChoice.h"
#include "llm/OwnModel.h"
#include "model/AppTypes.h"
#include "model/IntentHooks.h"
#include "model/PhoneSettings.h"
#include "tasks/TaskStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>
#include <optional>


class QQmlEngine;
class QJSEngine;

namespace dunmar {

class CalendarStore;
class DunmarCloud;
Q_MOC_INCLUDE("cloud/DunmarCloud.h")
class RemindersStore;
class SettingsSuite;
class TextModel;
class Timer;

// The one app-wide state object of the main thread: where the interface
// stands, the owned stores, and the operations that span several of them.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("reminders/RemindersStore.h")
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_PROPERTY(dunmar::PhoneSettings *settings READ settings CONSTANT)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders CONSTANT)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar CONSTANT)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks CONSTANT)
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
    Q_PROPERTY(QString chatWith READ chatWith WRITE setChatWith NOTIFY chatWithChanged)
    Q_PROPERTY(QUuid openPerson READ openPerson WRITE setOpenPerson NOTIFY openPersonChanged)
    Q_PROPERTY(QUuid openProject READ openProject WRITE setOpenProject NOTIFY openProjectChanged)
    Q_PROPERTY(QString composeFor READ composeFor WRITE setComposeFor NOTIFY composeForChanged)
    Q_PROPERTY(QString composeWhat READ composeWhat WRITE setComposeWhat NOTIFY composeWhatChanged)
    Q_PROPERTY(dunmar::AppAlert alert READ alert WRITE setAlert NOTIFY alertChanged)
    Q_PROPERTY(dunmar::AppNotice notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(int chatUnread READ chatUnread WRITE setChatUnread NOTIFY chatUnreadChanged)
    Q_PROPERTY(dunmar::OwnModel *own READ own CONSTANT)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud CONSTANT)
public:
    // The single shared instance, created on first use.
    static AppModel *shared();
    static AppModel *create(QQmlEngine *, QJSEngine *);

    // A fresh model over the given settings suites (tests); the shared one
    // uses the standard and group suites.
    AppModel(SettingsSuite *standard, SettingsSuite *group, QObject *parent = nullptr);
    ~AppModel() override;

    PhoneSettings *settings() const { return m_settings; }
    RemindersStore *reminders() const { return m_reminders; } // the user's reminders
    CalendarStore *calendar() const { return m_calendar; }    // the user's calendar events
    TaskStore *tasks() const { return m_tasks; } // the user's tasks and voice notes

    AppScreen screen() const { return m_screen; } // the root screen
    void setScreen(const AppScreen &v) { assign(m_screen, v, &AppModel::screenChanged); }
    AppTab::Value tab() const { return m_tab; } // the selected tab
    void setTab(AppTab::Value v) { assign(m_tab, v, &AppModel::tabChanged); }
    bool showReminders() const { return m_showReminders; } // the tasks page lists the reminders
    void setShowReminders(bool v) { assign(m_showReminders, v, &AppModel::showRemindersChanged); }
    bool showProjects() const { return m_showProjects; } // the tasks page lists the project boards
    void setShowProjects(bool v) { assign(m_showProjects, v, &AppModel::showProjectsChanged); }
    AppDesk desk() const { return m_desk; } // the desktop page
    void setDesk(const AppDesk &v) { assign(m_desk, v, &AppModel::deskChanged); }
    PlanTab::Value planTab() const { return m_planTab; } // the page of a meeting's plan screen
    void setPlanTab(PlanTab::Value v) { assign(m_planTab, v, &AppModel::planTabChanged); }
    AppSheet sheet() const { return m_sheet; } // the app-level sheet
    void setSheet(const AppSheet &v) { assign(m_sheet, v, &AppModel::sheetChanged); }
    bool importingCall() const { return m_importingCall; } // the call recording picker is up
    void setImportingCall(bool v) { assign(m_importingCall, v, &AppModel::importingCallChanged); }
    bool calendarOpen() const { return m_calendarOpen; } // the reminder editor shows its calendar
    void setCalendarOpen(bool v) { assign(m_calendarOpen, v, &AppModel::calendarOpenChanged); }
    bool trainAskOpen() const { return m_trainAskOpen; } // the training question is up
    void setTrainAskOpen(bool v) { assign(m_trainAskOpen, v, &AppModel::trainAskOpenChanged); }
    bool askOpen() const { return m_askOpen; } // the ask box is up
    void setAskOpen(bool v) { assign(m_askOpen, v, &AppModel::askOpenChanged); }
    bool openLite() const { return m_openLite; } // request to open the on-device model page
    void setOpenLite(bool v) { assign(m_openLite, v, &AppModel::openLiteChanged); }
    bool developerOpen() const { return m_developerOpen; } // the developer console is up
    void setDeveloperOpen(bool v) { assign(m_developerOpen, v, &AppModel::developerOpenChanged); }
    bool chatOpen() const { return m_chatOpen; } // the messenger is up
    void setChatOpen(bool v) { assign(m_chatOpen, v, &AppModel::chatOpenChanged); }
    bool briefingOpen() const { return m_briefingOpen; } // the day briefing is up
    void setBriefingOpen(bool v) { assign(m_briefingOpen, v, &AppModel::briefingOpenChanged); }
    bool supportOpen() const { return m_supportOpen; } // the support chat is up
    void setSupportOpen(bool v) { assign(m_supportOpen, v, &AppModel::supportOpenChanged); }
    bool supportInboxOpen() const { return m_supportInboxOpen; } // the support owner's inbox is up
    void setSupportInboxOpen(bool v) { assign(m_supportInboxOpen, v, &AppModel::supportInboxOpenChanged); }
    int supportWaiting() const { return m_supportWaiting; } // support conversations waiting for an answer
    void setSupportWaiting(int v) { assign(m_supportWaiting, v, &AppModel::supportWaitingChanged); }
    QString chatWith() const { return m_chatWith; } // title of the chat to open; empty for none
    void setChatWith(const QString &v) { assign(m_chatWith, v, &AppModel::chatWithChanged); }
    QUuid openPerson() const { return m_openPerson; } // the person whose card is up; null for none
    void setOpenPerson(const QUuid &v) { assign(m_openPerson, v, &AppModel::openPersonChanged); }
    QUuid openProject() const { return m_openProject; } // the board that is up; null for none
    void setOpenProject(const QUuid &v) { assign(m_openProject, v, &AppModel::openProjectChanged); }
    QString composeFor() const { return m_composeFor; } // assignee to put into the composer; empty for none
    void setComposeFor(const QString &v) { assign(m_composeFor, v, &AppModel::composeForChanged); }
    QString composeWhat() const { return m_composeWhat; } // task text to put into the composer; empty for none
    void setComposeWhat(const QString &v) { assign(m_composeWhat, v, &AppModel::composeWhatChanged); }
    AppAlert alert() const { return m_alert; } // the due-reminder alert
    void setAlert(const AppAlert &v) { assign(m_alert, v, &AppModel::alertChanged); }
    AppNotice notice() const { return m_notice; } // the one-line notice
    int chatUnread() const { return m_chatUnread; } // chat rooms with unread messages
    void setChatUnread(int v) { assign(m_chatUnread, v, &AppModel::chatUnreadChanged); }

    // Plain fields: changing them notifies nobody.
    QString chatRoomToOpen;
    bool supportCounted = false;
    std::optional<int> openProjectColumn;
    QDateTime lastActiveRefresh; // invalid: never

    // Shows a notice and clears it 2.2 s after the last call.
    Q_INVOKABLE void showNotice(const QString &icon, const QString &text);
    // Removes the notice at once; its pending clear does not run.
    Q_INVOKABLE void dismissNotice();
    // Closes the app-level sheet unless the voice sheet shows a result.
    Q_INVOKABLE void closeSheet();
    Q_INVOKABLE void showDesk(const dunmar::AppDesk &desk);
    Q_INVOKABLE void showPlan(const QUuid &meeting) { setScreen(AppScreen::plan(meeting)); }
    Q_INVOKABLE void showScreen(dunmar::AppScreen::Kind kind) { setScreen(AppScreen::of(kind)); }
    Q_INVOKABLE void openSheet(dunmar::AppSheet::Kind kind, const QString &reminder = {});

    // The window became active; refreshes when more than 60 s passed since the
    // last refresh (more than 5 s when it comes from the background).
    Q_INVOKABLE void sceneBecameActive(bool fromBackground);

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
    // and audio files.
    Q_INVOKABLE void handleURL(const QUrl &url);

    // What the intents ask of the voice flow.
    QCoro::Task<bool> startFromShortcut(dunmar::VoiceKind kind);
    QCoro::Task<> controlFromShortcut(dunmar::IntentCommand command);

    // Rebuilds the widget snapshot and writes it when it changed.
    void updateWidgetSnapshot();
    // Restarts the 1 s wait after which the widget snapshot is rebuilt; the
    // task, reminders and meeting stores call it on every change.
    void scheduleWidgetRefresh();

    // The user's own model endpoint.
    OwnModel *own() const { return m_own; }
    // The back end's model and the on-device model, once they are there.
    void setCloudBackEnd(std::optional<CloudBackEnd> cloud) { m_cloudBackEnd = std::move(cloud); }
    void setDeviceBackEnd(std::optional<DeviceBackEnd> device) { m_deviceBackEnd = std::move(device); }
    // The own model when it is configured and "ownPreferred" is on.
    OwnModel *ownModelInUse() const;
    // The back end that serves a request now, or none.
    QCoro::Task<TextModel *> textModel();
    // The chosen model's answer, or the caller's rules when none answers.
    QCoro::Task<ModelAnswer> complete(QString system, QString user, qint64 maxTokens, float temperature,
                                      std::function<QString()> rules);
    // The test the cloud client applies before each completion: only an
    // "allowed" choice lets text go to the back end's model.
    static std::function<bool()> cloudConsentCheck();

    // The one back-end client.
    DunmarCloud *cloud() const { return m_cloud; }
    // Makes sure the back-end account exists before something relies on it.
    QCoro::Task<> ensureCloudAccount();
    // Refreshes the account state; a failure goes to the diagnostics log.
    QCoro::Task<> refreshCloudAccount();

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
    void chatWithChanged();
    void openPersonChanged();
    void openProjectChanged();
    void composeForChanged();
    void composeWhatChanged();
    void alertChanged();
    void noticeChanged();
    void chatUnreadChanged();
    // A due activation refresh: the stores refresh their data.
    void activationRefresh();
    // One of the owned objects changed (delivered on a later turn).
    void changed();

private:
    template<typename T, typename S>
    void assign(T &member, const T &value, S signal)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT(this->*signal)();
    }

    PhoneSettings *m_settings; // child
    RemindersStore *m_reminders = nullptr; // child
    CalendarStore *m_calendar = nullptr;   // child
    Timer *m_noticeTimer;      // child
    DunmarCloud *m_cloud = nullptr; // child
    TaskStore *m_tasks = nullptr; // child
    AppScreen m_screen = AppScreen::of(AppScreen::Kind::App);
    AppTab::Value m_tab = AppTab::Value::Plans;
    bool m_showReminders = false;
    bool m_showProjects = false;
    AppDesk m_desk = AppDesk::of(AppDesk::Kind::Tab);
    PlanTab::Value m_planTab = PlanTab::Value::Plan;
    AppSheet m_sheet = AppSheet::none();
    bool m_importingCall = false;
    bool m_calendarOpen = false;
    bool m_trainAskOpen = false;
    bool m_askOpen = false;
    bool m_openLite = false;
    bool m_developerOpen = false;
    bool m_chatOpen = false;
    bool m_briefingOpen = false;
    bool m_supportOpen = false;
    bool m_supportInboxOpen = false;
    int m_supportWaiting = 0;
    QString m_chatWith;
    QUuid m_openPerson;
    QUuid m_openProject;
    QString m_composeFor;
    QString m_composeWhat;
    AppAlert m_alert;
    AppNotice m_notice;
    int m_chatUnread = 0;

    // Connects the owned objects to each other and to the model; last step
    // of the constructor.
    void wire();
    // Forwards every property change of an owned object to changed().
    void forwardChanges(QObject *owned);
    // Rebuilds the widget snapshot 1 s after the last change of the object.
    void watchForWidget(QObject *store);
    SettingsSuite *standardSuite() const;
    SettingsSuite *groupSuite() const;

    SettingsSuite *m_standard = nullptr; // not owned; null: the shared suite
    SettingsSuite *m_group = nullptr;    // not owned; null: the shared suite
    Timer *m_widgetDebounce = nullptr;   // child
    OwnModel *m_own; // child
    std::optional<CloudBackEnd> m_cloudBackEnd;
    std::optional<DeviceBackEnd> m_deviceBackEnd;
};

} // namespace dunmar
