#pragma once

#include "kit/AppTypes.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class Timer;

// Where the interface stands: the root screen, the tab, the desk page, the
// sheet, the notice and alert, and the "open" requests that the shell routes.
// The app model owns the program's one; views and their models take it
// instead of the app model.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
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
    Q_PROPERTY(bool openRecognition READ openRecognition WRITE setOpenRecognition NOTIFY openRecognitionChanged)
    Q_PROPERTY(bool developerOpen READ developerOpen WRITE setDeveloperOpen NOTIFY developerOpenChanged)
    Q_PROPERTY(bool chatOpen READ chatOpen WRITE setChatOpen NOTIFY chatOpenChanged)
    Q_PROPERTY(bool briefingOpen READ briefingOpen WRITE setBriefingOpen NOTIFY briefingOpenChanged)
    Q_PROPERTY(bool weekReportRoute READ weekReportRoute WRITE setWeekReportRoute NOTIFY weekReportRouteChanged)
    Q_PROPERTY(bool supportOpen READ supportOpen WRITE setSupportOpen NOTIFY supportOpenChanged)
    Q_PROPERTY(bool supportInboxOpen READ supportInboxOpen WRITE setSupportInboxOpen NOTIFY supportInboxOpenChanged)
    Q_PROPERTY(int supportWaiting READ supportWaiting WRITE setSupportWaiting NOTIFY supportWaitingChanged)
    Q_PROPERTY(int supportUnread READ supportUnread WRITE setSupportUnread NOTIFY supportUnreadChanged)
    Q_PROPERTY(QString chatWith READ chatWith WRITE setChatWith NOTIFY chatWithChanged)
    Q_PROPERTY(QUuid openPerson READ openPerson WRITE setOpenPerson NOTIFY openPersonChanged)
    Q_PROPERTY(QUuid openProject READ openProject WRITE setOpenProject NOTIFY openProjectChanged)
    Q_PROPERTY(QString composeFor READ composeFor WRITE setComposeFor NOTIFY composeForChanged)
    Q_PROPERTY(QString composeWhat READ composeWhat WRITE setComposeWhat NOTIFY composeWhatChanged)
    Q_PROPERTY(dunmar::AppAlert alert READ alert WRITE setAlert NOTIFY alertChanged)
    Q_PROPERTY(dunmar::AppNotice notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(int chatUnread READ chatUnread WRITE setChatUnread NOTIFY chatUnreadChanged)
    Q_PROPERTY(dunmar::ScheduleDraft scheduleDraft READ scheduleDraft WRITE setScheduleDraft NOTIFY scheduleDraftChanged)
public:
    explicit Navigation(QObject *parent = nullptr);
    ~Navigation() override;

    AppScreen screen() const { return m_screen; } // the root screen
    void setScreen(const AppScreen &v) { assign(m_screen, v, &Navigation::screenChanged); }
    AppTab::Value tab() const { return m_tab; } // the selected tab
    void setTab(AppTab::Value v) { assign(m_tab, v, &Navigation::tabChanged); }
    bool showReminders() const { return m_showReminders; } // the tasks page lists the reminders
    void setShowReminders(bool v) { assign(m_showReminders, v, &Navigation::showRemindersChanged); }
    bool showProjects() const { return m_showProjects; } // the tasks page lists the project boards
    void setShowProjects(bool v) { assign(m_showProjects, v, &Navigation::showProjectsChanged); }
    AppDesk desk() const { return m_desk; } // the desktop page
    void setDesk(const AppDesk &v) { assign(m_desk, v, &Navigation::deskChanged); }
    PlanTab::Value planTab() const { return m_planTab; } // the page of a meeting's plan screen
    void setPlanTab(PlanTab::Value v) { assign(m_planTab, v, &Navigation::planTabChanged); }
    AppSheet sheet() const { return m_sheet; } // the app-level sheet
    void setSheet(const AppSheet &v) { assign(m_sheet, v, &Navigation::sheetChanged); }
    bool importingCall() const { return m_importingCall; } // the call recording picker is up
    void setImportingCall(bool v) { assign(m_importingCall, v, &Navigation::importingCallChanged); }
    bool calendarOpen() const { return m_calendarOpen; } // the reminder editor shows its calendar
    void setCalendarOpen(bool v) { assign(m_calendarOpen, v, &Navigation::calendarOpenChanged); }
    bool trainAskOpen() const { return m_trainAskOpen; } // the training question is up
    void setTrainAskOpen(bool v) { assign(m_trainAskOpen, v, &Navigation::trainAskOpenChanged); }
    bool askOpen() const { return m_askOpen; } // the ask box is up
    void setAskOpen(bool v) { assign(m_askOpen, v, &Navigation::askOpenChanged); }
    bool openLite() const { return m_openLite; } // request to open the on-device model page
    void setOpenLite(bool v) { assign(m_openLite, v, &Navigation::openLiteChanged); }
    bool openRecognition() const { return m_openRecognition; } // request to open the speech model's page
    void setOpenRecognition(bool v) { assign(m_openRecognition, v, &Navigation::openRecognitionChanged); }
    bool developerOpen() const { return m_developerOpen; } // the developer console is up
    void setDeveloperOpen(bool v) { assign(m_developerOpen, v, &Navigation::developerOpenChanged); }
    bool chatOpen() const { return m_chatOpen; } // the messenger is up
    void setChatOpen(bool v) { assign(m_chatOpen, v, &Navigation::chatOpenChanged); }
    bool briefingOpen() const { return m_briefingOpen; } // the day briefing is up
    void setBriefingOpen(bool v) { assign(m_briefingOpen, v, &Navigation::briefingOpenChanged); }
    bool weekReportRoute() const { return m_weekReportRoute; } // the week report is up
    void setWeekReportRoute(bool v) { assign(m_weekReportRoute, v, &Navigation::weekReportRouteChanged); }
    bool supportOpen() const { return m_supportOpen; } // the support chat is up
    void setSupportOpen(bool v) { assign(m_supportOpen, v, &Navigation::supportOpenChanged); }
    bool supportInboxOpen() const { return m_supportInboxOpen; } // the support owner's inbox is up
    void setSupportInboxOpen(bool v) { assign(m_supportInboxOpen, v, &Navigation::supportInboxOpenChanged); }
    int supportWaiting() const { return m_supportWaiting; } // support conversations waiting for an answer
    void setSupportWaiting(int v) { assign(m_supportWaiting, v, &Navigation::supportWaitingChanged); }
    int supportUnread() const { return m_supportUnread; } // support answers the user has not seen
    void setSupportUnread(int v) { assign(m_supportUnread, v, &Navigation::supportUnreadChanged); }
    QString chatWith() const { return m_chatWith; } // title of the chat to open; empty for none
    void setChatWith(const QString &v) { assign(m_chatWith, v, &Navigation::chatWithChanged); }
    QUuid openPerson() const { return m_openPerson; } // the person whose card is up; null for none
    void setOpenPerson(const QUuid &v) { assign(m_openPerson, v, &Navigation::openPersonChanged); }
    // The column the next board shown scrolls to once (it clears it); a plain field.
    std::optional<int> openProjectColumn;
    // The room the chat list opens once a load finds it (it clears it then); a plain field.
    QString chatRoomToOpen;
    QUuid openProject() const { return m_openProject; } // the board that is up; null for none
    void setOpenProject(const QUuid &v) { assign(m_openProject, v, &Navigation::openProjectChanged); }
    QString composeFor() const { return m_composeFor; } // assignee to put into the composer; empty for none
    void setComposeFor(const QString &v) { assign(m_composeFor, v, &Navigation::composeForChanged); }
    QString composeWhat() const { return m_composeWhat; } // task text to put into the composer; empty for none
    void setComposeWhat(const QString &v) { assign(m_composeWhat, v, &Navigation::composeWhatChanged); }
    AppAlert alert() const { return m_alert; } // the due-reminder alert
    void setAlert(const AppAlert &v) { assign(m_alert, v, &Navigation::alertChanged); }
    AppNotice notice() const { return m_notice; } // the one-line notice
    int chatUnread() const { return m_chatUnread; } // chat rooms with unread messages
    void setChatUnread(int v) { assign(m_chatUnread, v, &Navigation::chatUnreadChanged); }
    // The meeting to schedule, for which the root view shows the scheduler; none when its id is null.
    ScheduleDraft scheduleDraft() const { return m_scheduleDraft; }
    void setScheduleDraft(const ScheduleDraft &v) { assign(m_scheduleDraft, v, &Navigation::scheduleDraftChanged); }
    Q_INVOKABLE void clearScheduleDraft() { setScheduleDraft({}); }

    // Shows a notice and clears it 2.2 s after the last call.
    Q_INVOKABLE void showNotice(const QString &icon, const QString &text);
    // Removes the notice at once; its pending clear does not run.
    Q_INVOKABLE void dismissNotice();
    // Closes the app-level sheet unless keepSheet answers true.
    Q_INVOKABLE void closeSheet();
    Q_INVOKABLE void openSheet(dunmar::AppSheet::Kind kind, const QString &reminder = {});
    // The main screen with the desk page.
    Q_INVOKABLE void showDesk(const dunmar::AppDesk &desk);
    // The plan screen of the meeting; callers set the plan tab first.
    Q_INVOKABLE void openMeetingPlan(const QUuid &meeting) { setScreen(AppScreen::plan(meeting)); }
    Q_INVOKABLE void showScreen(dunmar::AppScreen::Kind kind) { setScreen(AppScreen::of(kind)); }
    // The speech model's page of the settings ("Распознавание и модели"), the
    // sheet over the window closed.
    Q_INVOKABLE void openSpeechModelPage();

    // Whether a close request leaves the sheet up (the voice sheet showing a
    // result); absent: every request closes.
    std::function<bool()> keepSheet;
    // Reloads the team's chat rooms for the unread count; set by the app model.
    std::function<void()> teamChatRefresh;
    // Takes the person the chat list opens a conversation with ("account",
    // "name", "nick" when known), once; set by the app model.
    std::function<std::optional<QVariantMap>()> takeChatTarget;

    static constexpr qint64 noticeLifetimeMs = 2200;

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
    void openRecognitionChanged();
    void developerOpenChanged();
    void chatOpenChanged();
    void briefingOpenChanged();
    void weekReportRouteChanged();
    void supportOpenChanged();
    void supportInboxOpenChanged();
    void supportWaitingChanged();
    void supportUnreadChanged();
    void chatWithChanged();
    void openPersonChanged();
    void openProjectChanged();
    void composeForChanged();
    void composeWhatChanged();
    void alertChanged();
    void noticeChanged();
    void chatUnreadChanged();
    void scheduleDraftChanged();

private:
    template<typename T, typename S>
    void assign(T &member, const T &value, S signal)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT(this->*signal)();
    }

    Timer *m_noticeTimer; // child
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
    bool m_openRecognition = false;
    bool m_developerOpen = false;
    bool m_chatOpen = false;
    bool m_briefingOpen = false;
    bool m_weekReportRoute = false;
    bool m_supportOpen = false;
    bool m_supportInboxOpen = false;
    int m_supportWaiting = 0;
    int m_supportUnread = 0;
    QString m_chatWith;
    QUuid m_openPerson;
    QUuid m_openProject;
    QString m_composeFor;
    QString m_composeWhat;
    AppAlert m_alert;
    AppNotice m_notice;
    int m_chatUnread = 0;
    ScheduleDraft m_scheduleDraft;
};

} // namespace dunmar
