// What the app model starts once the user is ready to work, what it redoes
// when the window becomes active again, and the due-reminder alert.
#include "model/AppModel.h"

#include "kit/UiText.h"
#include "chatmedia/ChatMediaFiles.h"
#include "cloud/DunmarCloud.h"
#include "llm/Training.h"
#include "meetings/MeetingNotices.h"
#include "meetings/MeetingStore.h"
#include "meetings/PlanMirror.h"
#include "meetings/PlanTaskFollow.h"
#include "messenger/Realtime.h"
#include "model/UserSettings.h"
#include "llm/TrainingOptIn.h"
#include "cloud/TrainingQueue.h"
#include "people/PersonInvites.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "sync/SyncEngine.h"
#include "tasks/DeadlineNudges.h"
#include "tasks/WorkSchedule.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/IncomingTasks.h"

#include <cmath>

namespace dunmar {

namespace {

constexpr qint64 activeRefreshGapMs = 60'000;
constexpr qint64 backgroundRefreshGapMs = 5'000;
constexpr qint64 alertWindowMs = 600'000;
constexpr qint64 nudgeDelayMs = 2'000;
constexpr qint64 planMirrorDelayMs = 1'500;
constexpr qint64 reminderNotesDelayMs = 2'000;
constexpr qint64 trainAskDelayMs = 2'500;
const QString kEntries = QStringLiteral("entries");

// Seconds since 1970 as text, a whole number written with ".0".
QString secondsText(const QDateTime &moment)
{
    const double seconds = double(moment.toMSecsSinceEpoch()) / 1000.0;
    if (seconds == std::floor(seconds))
        return QString::number(qint64(seconds)) + QStringLiteral(".0");
    return QString::number(seconds, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString AppModel::alertKey(const ReminderItem &item, const QDateTime &moment)
{
    return item.id + secondsText(moment);
}

void AppModel::startServices()
{
    m_calendar->refresh();
    // The meeting notices follow the calendar as it stands once it has loaded.
    m_meetingNoticeDebounce->start();
    // With the reminders already allowed, they load now; nobody is asked.
    if (events::EventStore::shared()->hasAccess(events::CalendarKind::Reminders)) {
        QMetaObject::invokeMethod(m_reminders, &RemindersStore::requestAccess, Qt::QueuedConnection);
        QMetaObject::invokeMethod(m_tasks, &TaskStore::connectReminders, Qt::QueuedConnection);
    }
    // The account: only with a back end (and only then the device key).
    if (m_cloud->isConfigured())
        QCoro::connect(startAccount(), this, [] {});
    // A recording cut off by the last exit becomes a stored meeting; then
    // the first file handed over through the inbox folder.
    recoverRecording();
    importInbox();
    startAlertTimer();
    // The speech model is fetched (on an unmetered network) and warmed up.
    QCoro::connect(prepareSpeechModels(), this, [] {});
}

QCoro::Task<> AppModel::startAccount()
{
    if (m_cloud->account())
        co_await m_cloud->refreshAccount();
    else
        co_await m_cloud->registerDevice();
    QPointer<AppModel> self(this);
    co_await nameAccountFromSignature();
    if (!self)
        co_return;
    // The chat key goes up with the account, not when the messenger opens;
    // nothing else waits for it.
    QCoro::connect(publishChatKey(), this, [] {});
    // The stores are kept equal with the user's other devices from now on.
    m_sync->setup();
    co_await fetchStartRooms();
    // Forgets that failed before go first, then what waits for training.
    co_await m_trainingQueue->retryForgets();
    co_await m_trainingQueue->flush();
}

void AppModel::startAlertTimer()
{
    delete m_alertTimer;
    m_alertTimer = new Timer(this);
    m_alertTimer->setInterval(alertIntervalMs);
    connect(m_alertTimer, &Timer::timeout, this, &AppModel::checkDueReminders);
    m_alertTimer->start();
}

void AppModel::checkDueReminders()
{
    if (alert().shown())
        return;
    const QDateTime now = Clock::instance().now();
    for (const ReminderItem &item : m_reminders->openItems()) {
        std::optional<QDateTime> moment = item.alarm;
        if (!moment && item.hasTime)
            moment = item.due;
        if (!moment)
            continue;
        const qint64 age = moment->msecsTo(now);
        if (age < 0 || age >= alertWindowMs)
            continue;
        const QString key = alertKey(item, *moment);
        if (shownAlerts.contains(key))
            continue;
        shownAlerts.insert(key);
        AppAlert alert {item.id, item.timeText().value_or(uiText("сейчас")), item.title, false};
        alert.helper = helperTakesReminder && helperTakesReminder(alert);
        setAlert(alert);
        return;
    }
}

void AppModel::sceneBecameActive(bool fromBackground)
{
    const QDateTime now = Clock::instance().now();
    const qint64 gap = fromBackground ? backgroundRefreshGapMs : activeRefreshGapMs;
    const bool due = !lastActiveRefresh.isValid() || lastActiveRefresh.msecsTo(now) > gap;
    if (due)
        lastActiveRefresh = now;

    // On every activation: the work hours go to the profile card when they
    // changed since the back end last took them.
    WorkScheduleStore::shared()->pushIfChanged();
    SettingsSuite *suite = standardSuite();
    const qint64 entries = suite->intValue(kEntries).value_or(0) + 1;
    suite->setValue(kEntries, entries);
    importInbox();
    // Old opened copies and scratch media go on every activation.
    chatmedia::sweepChatMediaFiles();
    // Only the first start runs the channel's loop; later ones hand it the client.
    Realtime::shared()->start(m_cloud);
    scheduleNudgeCheck();
    mascotOnActivation();
    // From the third entry, until answered, the training question comes up
    // 2.5 s later over a bare app screen.
    if (entries > 2 && !suite->boolValue(QLatin1String(training::kAskedKey)).value_or(false) && !m_training->enabled()) {
        QPointer<AppModel> self(this);
        Timer::singleShot(trainAskDelayMs, this, [self] {
            if (self && self->screen().kind == AppScreen::Kind::App && self->sheet().kind == AppSheet::Kind::None)
                self->setTrainAskOpen(true);
        });
    }

    if (due)
        Q_EMIT activationRefresh();
}

void AppModel::refreshOnActivation()
{
    m_reminders->fetch();
    m_tasks->pullReminders();
    QPointer<AppModel> self(this);
    Timer::singleShot(nudgeDelayMs, this, [self] {
        if (!self)
            return;
        self->scheduleMorningBrief();
        self->scheduleMeetingAlerts();
        DeadlineNudges::reschedule(self->m_tasks->tasks(), self->m_settings->deadlineNudges(), self->standardSuite());
    });
    // Plan tasks follow the tasks ticked off and the reminders ticked meanwhile.
    Timer::singleShot(planMirrorDelayMs, this, [self] {
        if (self)
            QCoro::connect(self->mirrorDoneTasksToPlans(), self.data(), [self] {
                if (self)
                    self->syncPlanTasksFromReminders();
            });
    });
    if (m_cloud->isConfigured())
        QCoro::connect(refreshCloudAccount(), this, [this] { QCoro::connect(publishChatKey(), this, [] {}); });
    // Invitations accepted meanwhile link their dossiers.
    if (m_cloud->isConfigured())
        QCoro::connect(PersonInvites::linkAccepted(standardSuite(), m_cloud, m_people, m_nav), this, [] {});
    m_calendar->refresh();
    pullSharedBoards();
    // The delegations' statuses, the inbox's new tasks and the tasks their
    // senders closed.
    if (m_cloud->isConfigured()) {
        QCoro::connect(m_delegations->sync(), this, [] {});
        QCoro::connect(m_incoming->fetchInbox(), this, [] {});
        QCoro::connect(m_incoming->checkClosed(), this, [] {});
        QCoro::connect(m_members->load(), this, [] {});
        refreshTeamChat();
    }
    if (m_sync->isSetUp())
        m_sync->schedule(1);
    // The plan tasks' reminder notes follow the plans.
    Timer::singleShot(reminderNotesDelayMs, this, [self] {
        if (self)
            self->refreshPlanTaskReminderNotes();
    });
    refreshSupport();
}

void AppModel::scheduleMeetingAlerts()
{
    scheduleMeetingNotices(NotificationCenter::shared(), m_settings->meetingAlerts(), m_calendar->upcoming(),
                           Clock::instance().now());
}

QCoro::Task<> AppModel::mirrorDoneTasksToPlans()
{
    return dunmar::mirrorDoneTasksToPlans(m_meetings, m_tasks);
}

void AppModel::syncPlanTasksFromReminders()
{
    dunmar::syncPlanTasksFromReminders(*m_meetings, *m_reminders);
}

void AppModel::refreshPlanTaskReminderNotes()
{
    QCoro::connect(dunmar::refreshPlanTaskReminderNotes(m_meetings, m_reminders), this, [] {});
}

} // namespace dunmar
