#include "model/AppModel.h"

#include "llm/CloudConsent.h"
#include "llm/OwnModel.h"

#include "cloud/DunmarCloud.h"
#include "cloud/NetStatus.h"
#include "model/PhoneSettings.h"
#include "platform/Log.h"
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
    : QObject(parent), m_settings(new PhoneSettings(standard, this)), m_noticeTimer(new Timer(this)),
      m_standard(standard), m_group(group)
{
    // The owned objects in their fixed order: settings (above), tasks,
    // reminders, calendar, the own model and the back-end client.
    m_tasks = new TaskStore(this);
    m_reminders = new RemindersStore({}, m_standard, this);
    m_calendar = new CalendarStore({}, this);
    m_own = new OwnModel(standardSuite(), this);
    m_tasks->setReminderHour(PhoneSettings::remindHourValue(m_settings->remindHour()));
    m_settings->onRemindHour = [this](std::optional<int> hour) { m_tasks->setReminderHour(hour); };

    connect(this, &AppModel::activationRefresh, this, [this] {
        m_reminders->fetch();
        m_calendar->refresh();
    });
    if (!m_settings->onboarded())
        m_screen = AppScreen::of(AppScreen::Kind::Onboarding);
    PhoneSettings::clearShortcutTriggers(group);

    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(noticeLifetimeMs);
    connect(m_noticeTimer, &Timer::timeout, this, [this] { assign(m_notice, AppNotice{}, &AppModel::noticeChanged); });

    m_cloud = new DunmarCloud(standardSuite(), nullptr, this);
    NetStatus::shared();
    m_cloud->mayAnswer = cloudConsentCheck();
    QPointer<AppModel> self(this);
    setCloudBackEnd(CloudBackEnd{
        m_cloud,
        [self] { return self && self->m_cloud->isAvailable(); },
        [self] { return self && NetStatus::shared()->reachableFor(self->m_cloud->rootURL()); },
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->ensureCloudAccount();
        },
    });
    wire();
}

AppModel::~AppModel() = default;

void AppModel::showNotice(const QString &icon, const QString &text)
{
    m_noticeTimer->stop();
    m_notice = AppNotice{QUuid::createUuid(), icon, text};
    Q_EMIT noticeChanged();
    m_noticeTimer->start();
}

void AppModel::dismissNotice()
{
    m_noticeTimer->stop();
    assign(m_notice, AppNotice{}, &AppModel::noticeChanged);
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

OwnModel *AppModel::ownModelInUse() const
{
    return dunmar::ownModelInUse(m_own, standardSuite()->boolValue(QStringLiteral("ownPreferred")).value_or(false));
}

QCoro::Task<TextModel *> AppModel::textModel()
{
    ModelBackEnds backEnds;
    backEnds.own = m_own;
    backEnds.ownPreferred = standardSuite()->boolValue(QStringLiteral("ownPreferred")).value_or(false);
    backEnds.cloud = m_cloudBackEnd;
    backEnds.device = m_deviceBackEnd;
    backEnds.consent = CloudConsent::shared();
    return chooseTextModel(std::move(backEnds));
}

QCoro::Task<ModelAnswer> AppModel::complete(QString system, QString user, qint64 maxTokens, float temperature,
                                            std::function<QString()> rules)
{
    return answerOrRules(textModel(), std::move(system), std::move(user), maxTokens, temperature, std::move(rules));
}

std::function<bool()> AppModel::cloudConsentCheck()
{
    return [] { return CloudConsent::shared()->choice() == CloudConsent::Choice::Allowed; };
}

QCoro::Task<> AppModel::ensureCloudAccount()
{
    if (!NetStatus::shared()->reachableFor(m_cloud->rootURL()))
        co_return;
    if (!m_cloud->account()) {
        co_await m_cloud->registerDevice();
        co_return;
    }
    if (!m_cloud->isAvailable())
        co_await m_cloud->refreshAccount();
}

QCoro::Task<> AppModel::refreshCloudAccount()
{
    QPointer<AppModel> self(this);
    co_await m_cloud->refreshAccount();
    if (self && m_cloud->lastError())
        platform::log(QStringLiteral("облако: ") + *m_cloud->lastError());
}

} // namespace dunmar
