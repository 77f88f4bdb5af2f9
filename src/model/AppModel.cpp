#include "model/AppModel.h"

#include "model/PhoneSettings.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/events/EventStore.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"

#include <QDir>
#include <QQmlEngine>

namespace dunmar {

namespace {
constexpr qint64 noticeLifetimeMs = 2200;
constexpr qint64 activeRefreshGapMs = 60'000;
constexpr qint64 backgroundRefreshGapMs = 5'000;
} // namespace

namespace {
// The program's model uses the process event store; a model over suites of
// its own (tests) keeps an event store of its own in the data folder.
std::shared_ptr<events::EventStore> eventStoreFor(SettingsSuite *standard)
{
    if (!standard)
        return events::EventStore::shared();
    static std::weak_ptr<events::EventStore> own;
    auto store = own.lock();
    if (!store) {
        store = std::make_shared<events::EventStore>(QDir(Paths::supportDir()).filePath(QStringLiteral("calendars")));
        own = store;
    }
    return store;
}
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
        m_reminders = new RemindersStore(eventStoreFor(m_standardSuite), m_standardSuite, const_cast<AppModel *>(this));
    return m_reminders;
}

CalendarStore *AppModel::calendar() const
{
    if (!m_calendar)
        m_calendar = new CalendarStore(eventStoreFor(m_standardSuite), const_cast<AppModel *>(this));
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
