#include "model/AppModel.h"

#include "model/PhoneSettings.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"

#include <QQmlEngine>

namespace dunmar {

namespace {
constexpr qint64 noticeLifetimeMs = 2200;
constexpr qint64 activeRefreshGapMs = 60'000;
constexpr qint64 backgroundRefreshGapMs = 5'000;
} // namespace

AppModel *AppModel::shared()
{
    static QPointer<AppModel> instance;
    if (!instance)
        instance = new AppModel(nullptr, nullptr, QCoreApplication::instance());
    return instance;
}

AppModel *AppModel::create(QQmlEngine *, QJSEngine *)
{
    AppModel *model = shared();
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

AppModel::AppModel(SettingsSuite *standard, SettingsSuite *group, QObject *parent)
    : QObject(parent)
    , m_settings(new PhoneSettings(standard, this))
    , m_standardSuite(standard)
    , m_noticeTimer(new Timer(this))
{
    m_tasks = new TaskStore(this);
    m_tasks->setReminderHour(PhoneSettings::remindHourValue(m_settings->remindHour()));
    m_settings->onRemindHour = [this](std::optional<int> hour) { m_tasks->setReminderHour(hour); };

    connect(this, &AppModel::activationRefresh, this, [this] {
        if (m_reminders)
            m_reminders->fetch();
        if (m_calendar)
            m_calendar->refresh();
    });
    if (!m_settings->onboarded())
        m_screen = AppScreen::of(AppScreen::Kind::Onboarding);
    PhoneSettings::clearShortcutTriggers(group);

    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(noticeLifetimeMs);
    connect(m_noticeTimer, &Timer::timeout, this, [this] { assign(m_notice, AppNotice{}, &AppModel::noticeChanged); });
}

AppModel::~AppModel() = default;

RemindersStore *AppModel::reminders() const
{
    if (!m_reminders)
        m_reminders = new RemindersStore({}, m_standardSuite, const_cast<AppModel *>(this));
    return m_reminders;
}

CalendarStore *AppModel::calendar() const
{
    if (!m_calendar)
        m_calendar = new CalendarStore({}, const_cast<AppModel *>(this));
    return m_calendar;
}

void AppModel::showNotice(const QString &icon, const QString &text)
{
    m_noticeTimer->stop();
    m_notice = AppNotice{QUuid::createUuid(), icon, text};
    Q_EMIT noticeChanged();
    m_noticeTimer->start();
}

void AppModel::closeSheet()
{
    if (m_sheet.kind == AppSheet::Kind::Voice && voiceShowsResult && voiceShowsResult())
        return;
    if (!m_sheet.shown()) {
        // Re-setting the absent value still tells observers.
        Q_EMIT sheetChanged();
        return;
    }
    setSheet(AppSheet::none());
}

void AppModel::showDesk(const AppDesk &desk)
{
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setDesk(desk);
}

void AppModel::openSheet(AppSheet::Kind kind, const QString &reminder)
{
    setSheet(kind == AppSheet::Kind::Reminder ? AppSheet::editReminder(reminder) : AppSheet::of(kind));
}

void AppModel::sceneBecameActive(bool fromBackground)
{
    const QDateTime now = Clock::instance().now();
    const qint64 gap = fromBackground ? backgroundRefreshGapMs : activeRefreshGapMs;
    if (lastActiveRefresh.isValid() && lastActiveRefresh.msecsTo(now) <= gap)
        return;
    lastActiveRefresh = now;
    Q_EMIT activationRefresh();
}

} // namespace dunmar
