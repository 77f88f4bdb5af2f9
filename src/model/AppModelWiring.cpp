// How the app model connects its owned objects to each other and to itself.
#include "model/AppModel.h"
#include "voiceflow/VoiceFlow.h"
#include "voiceflow/VoiceShortcut.h"

#include "meetings/PlanMirror.h"
#include "model/UserSettings.h"

#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "cloud/TrainingQueue.h"
#include "people/PeopleStore.h"
#include "projects/ProjectStore.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "team/TeamStore.h"
#include "tasks/DeadlineNudges.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QSet>

#include <type_traits>

namespace dunmar {

namespace {

constexpr qint64 widgetRefreshDelayMs = 1000;
constexpr qint64 meetingNoticeDelayMs = 1000;

// Turns any signal of an owned object into one call.
class ChangeRelay : public QObject
{
    Q_OBJECT
public:
    ChangeRelay(QObject *parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

public Q_SLOTS:
    void fire() { m_fn(); }

private:
    std::function<void()> m_fn;
};

// Every change signal of the object: the notify signals of its properties
// and the other signals it declares whose names end in "Changed".
void relayPropertyChanges(QObject *source, QObject *owner, std::function<void()> fn)
{
    auto *relay = new ChangeRelay(owner, std::move(fn));
    const QMetaMethod fire = relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()"));
    const QMetaObject *meta = source->metaObject();
    QSet<int> connected;
    const auto join = [&](const QMetaMethod &signal) {
        if (connected.contains(signal.methodIndex()))
            return;
        connected.insert(signal.methodIndex());
        QObject::connect(source, signal, relay, fire);
    };
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            join(property.notifySignal());
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
            join(method);
    }
}

// The hooks hold the model weakly: once it is gone they do nothing.
QCoro::Task<bool> startThrough(QPointer<AppModel> model, VoiceKind kind)
{
    if (!model)
        co_return false;
    co_return co_await model->startFromShortcut(kind);
}

QCoro::Task<> controlThrough(QPointer<AppModel> model, IntentCommand command)
{
    if (model)
        co_await model->controlFromShortcut(command);
}

// After a task was ticked off or reopened, with the task in its new state.
// Celebrating a finished task, mirroring it into the plans and reporting a
// shared task's state to its sender join here with the awards and the
// plan-task mirror.
void handleTaskToggle(const QPointer<AppModel> &model, const TaskItem &task)
{
    if (!model)
        return;
    if (task.done)
        model->celebrateDone();
    if (task.done && task.shareCode)
        DeadlineNudges::cancel(*task.shareCode);
    mirrorDoneToPlans(*model->meetings(), task);
    if (task.shareCode && model->cloud())
        QCoro::connect(model->cloud()->setTaskState(*task.shareCode, task.done ? QStringLiteral("done") : QStringLiteral("accepted")),
                       model.data(), [] {});
}

} // namespace

SettingsSuite *AppModel::standardSuite() const
{
    return m_standard ? m_standard : SettingsSuite::standard();
}

SettingsSuite *AppModel::groupSuite() const
{
    return m_group ? m_group : SettingsSuite::group();
}

void AppModel::wire()
{
    // The owned stores and services are created before this, in this order:
    // settings, tasks, reminders, meetings, team,
    // calendar, people, projects, the on-device model, the own model, the
    // back-end client, the training queue, the speech models, the activity
    // centre and, last, the voice flow. Their callback fields (the voice
    // flow's own model, vocabulary hints, notices through
    // showNoticeWithDetail and finished analyses through announceVoiceResult;
    // the client's answers to the training queue; the project store's board
    // pushes) are set in that order, each holding the model weakly. The
    // client's consent test is set beside its creation.

    // The meeting notices follow the calendar's coming events (and the
    // setting) 1 s after their last change.
    m_meetingNoticeDebounce = new Timer(this);
    m_meetingNoticeDebounce->setSingleShot(true);
    m_meetingNoticeDebounce->setInterval(meetingNoticeDelayMs);
    connect(m_meetingNoticeDebounce, &Timer::timeout, this, &AppModel::scheduleMeetingAlerts);
    connect(m_calendar, &CalendarStore::upcomingChanged, m_meetingNoticeDebounce, qOverload<>(&Timer::start));
    connect(m_settings, &UserSettings::meetingAlertsChanged, m_meetingNoticeDebounce, qOverload<>(&Timer::start));

    // Change forwarding, in this order: tasks, reminders, meetings, team,
    // calendar, people, projects, the on-device model, the back-end client,
    // the speech models, the preferences, the voice flow. The own model is
    // not forwarded.
    forwardChanges(m_tasks);
    forwardChanges(m_reminders);
    forwardChanges(m_meetings);
    forwardChanges(m_team);
    forwardChanges(m_calendar);
    forwardChanges(m_people);
    forwardChanges(m_projects);
    // A projects file that cannot be written is shown once per run.
    connect(m_projects, &ProjectStore::saveFailed, this,
            [this] { showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Не удалось сохранить проекты")); });
    forwardChanges(m_localModel);
    forwardChanges(m_cloud);
    forwardChanges(m_speechModels);
    forwardChanges(m_settings);
    forwardChanges(m_voice);
    wireBoards();

    // The widget follows the task, reminders, meeting and team stores.
    m_widgetDebounce = new Timer(this);
    m_widgetDebounce->setSingleShot(true);
    m_widgetDebounce->setInterval(widgetRefreshDelayMs);
    connect(m_widgetDebounce, &Timer::timeout, this, &AppModel::updateWidgetSnapshot);
    watchForWidget(m_tasks);
    watchForWidget(m_reminders);
    watchForWidget(m_meetings);
    watchForWidget(m_team);
    // The deadline reminders are laid out again with it when their switch turns.
    connect(m_settings, &UserSettings::deadlineNudgesChanged, m_widgetDebounce, qOverload<>(&Timer::start));

    watchSaves();

    // The mascot's greetings (on tasks added by hand and on recording
    // starts), the sweep of old chat media and its purge on an account
    // change join here with the mascot's day, the sync engine and the
    // messenger.

    const QPointer<AppModel> weak(this);
    IntentHooks::start = [weak](VoiceKind kind) { return startThrough(weak, kind); };
    IntentHooks::control = [weak](IntentCommand command) { return controlThrough(weak, command); };
    IntentHooks::isAppActive = [] {
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               && QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    IntentHooks::log = [](const QString &line) { platform::log(line); };

    m_tasks->setOnToggle([weak](const TaskItem &task) { handleTaskToggle(weak, task); });
}

void AppModel::forwardChanges(QObject *owned)
{
    const QPointer<AppModel> weak(this);
    relayPropertyChanges(owned, this, [weak] {
        // Delivered on a later turn, never inside the change itself.
        if (weak)
            QMetaObject::invokeMethod(weak.data(), &AppModel::changed, Qt::QueuedConnection);
    });
}

void AppModel::watchSaves()
{
    const auto watch = [this](auto *store) {
        connect(store, &std::remove_pointer_t<decltype(store)>::saveFailingChanged, this, &AppModel::updateSaveFailing);
    };
    watch(m_tasks);
    watch(m_meetings);
    watch(m_people);
    watch(m_team);
    watch(m_projects);
    watch(m_trainingQueue);
    watch(standardSuite());
    watch(groupSuite());
    watch(&NotificationCenter::shared());
    updateSaveFailing();
}

void AppModel::updateSaveFailing()
{
    const bool failing = m_tasks->saveFailing() || m_meetings->saveFailing() || m_people->saveFailing()
                         || m_team->saveFailing() || m_projects->saveFailing() || m_trainingQueue->saveFailing()
                         || standardSuite()->saveFailing() || groupSuite()->saveFailing()
                         || NotificationCenter::shared().saveFailing();
    if (failing == m_saveFailing)
        return;
    m_saveFailing = failing;
    Q_EMIT saveTroubleChanged();
}

QString AppModel::saveTrouble() const
{
    return m_saveFailing ? uiText("Не удалось сохранить — на диске нет места") : QString();
}

void AppModel::watchForWidget(QObject *store)
{
    relayPropertyChanges(store, this, [this] { scheduleWidgetRefresh(); });
}

void AppModel::scheduleWidgetRefresh()
{
    m_widgetDebounce->start();
}

QCoro::Task<bool> AppModel::startFromShortcut(VoiceKind kind)
{
    // A call is started from an audio file, never from a shortcut.
    if (kind == VoiceKind::Call)
        co_return true;
    const bool taken = co_await dunmar::startFromShortcut(*m_voice, kind);
    co_return taken;
}

QCoro::Task<> AppModel::controlFromShortcut(IntentCommand command)
{
    if (m_voice->phase().kind != VoicePhase::Kind::Recording) {
        const QString name = command == IntentCommand::Stop    ? QStringLiteral("stop-recording")
                             : command == IntentCommand::Pause ? QStringLiteral("pause-recording")
                                                               : QStringLiteral("mark");
        platform::log(QStringLiteral("команда ") + name + QStringLiteral(": ничего не записывается"));
        showNotice(QStringLiteral("mic.slash.fill"), uiText("Сейчас ничего не записывается"));
        co_return;
    }
    switch (command) {
    case IntentCommand::Stop:
        co_await m_voice->stop();
        break;
    case IntentCommand::Pause:
        m_voice->togglePause();
        break;
    case IntentCommand::Mark:
        m_voice->mark();
        break;
    }
}

} // namespace dunmar

#include "AppModelWiring.moc"
