#include "model/AppModel.h"

#include "assistant/ReminderSentences.h"

#include "llm/CloudConsent.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "llm/Training.h"
#include "cloud/TrainingQueue.h"
#include "platform/hub/ModelHub.h"

#include "kit/Formatters.h"
#include "kit/ShellPages.h"
#include "cloud/DunmarCloud.h"
#include "cloud/NetStatus.h"
#include "messenger/BlockList.h"
#include "model/UserSettings.h"
#include "people/ProfileCache.h"
#include "people/PeopleStore.h"
#include "projects/ProjectStore.h"
#include "platform/Log.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace dunmar {

namespace {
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

namespace {

QCoro::Task<bool> forgetContributor(QPointer<DunmarCloud> cloud, QString id)
{
    if (!cloud)
        co_return false;
    co_return co_await cloud->forgetContributions(id);
}

QCoro::Task<std::optional<Training::Stats>> trainingStats(QPointer<DunmarCloud> cloud)
{
    if (!cloud)
        co_return std::nullopt;
    const auto stats = co_await cloud->trainStats();
    if (!stats)
        co_return std::nullopt;
    co_return Training::Stats{stats->total, stats->goal};
}

} // namespace

AppModel::AppModel(SettingsSuite *standard, SettingsSuite *group, QObject *parent)
    : QObject(parent), m_settings(new UserSettings(standard, this)), m_nav(new Navigation(this)),
      m_standard(standard), m_group(group)
{
    // The owned objects in their fixed order: settings (above), tasks,
    // reminders, meetings, calendar, people, projects, the own model, the on-device model
    // and the back-end client.
    m_tasks = new TaskStore(this);
    m_reminders = new RemindersStore({}, m_standard, this);
    m_meetings = new MeetingStore(this);
    m_calendar = new CalendarStore({}, this);
    m_people = new PeopleStore(this);
    m_projects = new ProjectStore(this);
    m_own = new OwnModel(standardSuite(), this);
    m_localModel = new LocalModel(standardSuite(), new ModelHub(this),
                           {.english = appLanguageIsEnglish,
                            .foreground = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }},
                           this);
    // A model that failed to load is not offered again until its state changes.
    setDeviceBackEnd(DeviceBackEnd{m_localModel, [localModel = m_localModel] {
                                       return localModel->isAvailable() && localModel->state().kind != LiteState::Kind::Failed;
                                   }});
    m_tasks->setReminderHour(UserSettings::remindHourValue(m_settings->remindHour()));
    // A note's reminder sentence is read as a command reads it.
    assistant::shareReminderReading();
    m_settings->onRemindHour = [this](std::optional<int> hour) { m_tasks->setReminderHour(hour); };

    connect(this, &AppModel::activationRefresh, this, &AppModel::refreshOnActivation);
    // The end of onboarding starts the services (the launch starts them for
    // a user who is already onboarded).
    connect(m_settings, &UserSettings::onboardedChanged, this, [this] {
        if (m_settings->onboarded())
            startServices();
    });
    if (!m_settings->onboarded())
        m_nav->setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
    // The first page is the first tab an area offers.
    if (const auto tab = ShellPages::shownTab(m_nav->tab(), ShellPages::registry()))
        m_nav->setTab(*tab);
    UserSettings::clearShortcutTriggers(group);

    // The navigation state's changes are the model's own.
    connect(m_nav, &Navigation::screenChanged, this, &AppModel::screenChanged);
    connect(m_nav, &Navigation::tabChanged, this, &AppModel::tabChanged);
    connect(m_nav, &Navigation::showRemindersChanged, this, &AppModel::showRemindersChanged);
    connect(m_nav, &Navigation::showProjectsChanged, this, &AppModel::showProjectsChanged);
    connect(m_nav, &Navigation::deskChanged, this, &AppModel::deskChanged);
    connect(m_nav, &Navigation::planTabChanged, this, &AppModel::planTabChanged);
    connect(m_nav, &Navigation::sheetChanged, this, &AppModel::sheetChanged);
    connect(m_nav, &Navigation::importingCallChanged, this, &AppModel::importingCallChanged);
    connect(m_nav, &Navigation::calendarOpenChanged, this, &AppModel::calendarOpenChanged);
    connect(m_nav, &Navigation::trainAskOpenChanged, this, &AppModel::trainAskOpenChanged);
    connect(m_nav, &Navigation::askOpenChanged, this, &AppModel::askOpenChanged);
    connect(m_nav, &Navigation::openLiteChanged, this, &AppModel::openLiteChanged);
    connect(m_nav, &Navigation::developerOpenChanged, this, &AppModel::developerOpenChanged);
    connect(m_nav, &Navigation::chatOpenChanged, this, &AppModel::chatOpenChanged);
    connect(m_nav, &Navigation::briefingOpenChanged, this, &AppModel::briefingOpenChanged);
    connect(m_nav, &Navigation::supportOpenChanged, this, &AppModel::supportOpenChanged);
    connect(m_nav, &Navigation::supportInboxOpenChanged, this, &AppModel::supportInboxOpenChanged);
    connect(m_nav, &Navigation::supportWaitingChanged, this, &AppModel::supportWaitingChanged);
    connect(m_nav, &Navigation::chatWithChanged, this, &AppModel::chatWithChanged);
    connect(m_nav, &Navigation::openPersonChanged, this, &AppModel::openPersonChanged);
    connect(m_nav, &Navigation::openProjectChanged, this, &AppModel::openProjectChanged);
    connect(m_nav, &Navigation::composeForChanged, this, &AppModel::composeForChanged);
    connect(m_nav, &Navigation::composeWhatChanged, this, &AppModel::composeWhatChanged);
    connect(m_nav, &Navigation::alertChanged, this, &AppModel::alertChanged);
    connect(m_nav, &Navigation::noticeChanged, this, &AppModel::noticeChanged);
    connect(m_nav, &Navigation::chatUnreadChanged, this, &AppModel::chatUnreadChanged);
    connect(m_nav, &Navigation::scheduleDraftChanged, this, &AppModel::scheduleDraftChanged);
    m_nav->keepSheet = [this] {
        return m_nav->sheet().kind == AppSheet::Kind::Voice && voiceShowsResult && voiceShowsResult();
    };

    m_cloud = new DunmarCloud(standardSuite(), nullptr, this);
    m_support = new SupportConversation(m_cloud, standardSuite(), this);
    connect(m_support, &SupportConversation::changed, this, &AppModel::supportChanged);
    // The chat list's support row reads the unread answers from the navigation.
    connect(m_support, &SupportConversation::changed, this, [this] { m_nav->setSupportUnread(m_support->unreadCount()); });
    m_nav->setSupportUnread(m_support->unreadCount());
    NetStatus::shared();
    m_cloud->mayAnswer = cloudConsentCheck();
    ProfileCache::shared()->setCloud(m_cloud);
    BlockList::shared()->setCloud(m_cloud);
    // Chat attachment files: the sweep now, the purge on a change of account.
    watchChatMedia();
    wireChat();
    wireProfile();
    wireMascot();
    wireTeam();
    wireWeek();
    wireWeekReport(); // AppModelWeekReport.cpp
    joinSync();
    m_training = new Training(standardSuite(), this);
    m_training->forget = [cloud = QPointer<DunmarCloud>(m_cloud)](QString id) { return forgetContributor(cloud, id); };
    m_training->fetchStats = [cloud = QPointer<DunmarCloud>(m_cloud)] { return trainingStats(cloud); };
    // Only the back end's model feeds the training queue: its answers alone
    // come through the client's answer hook.
    m_trainingQueue = new TrainingQueue(m_training, {}, this);
    m_trainingQueue->setCloud(m_cloud);
    m_trainingQueue->knownNames = [this] { return trainingNames(); };
    m_cloud->onAnswer = [queue = QPointer<TrainingQueue>(m_trainingQueue)](const QString &system, const QString &user,
                                                                          const QString &answer) {
        if (queue)
            queue->record(system, user, answer);
    };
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
    makeVoiceFlow();
    makePlanHost();
    makeNudges();
    makeBriefingHost();
    wireVoiceText();
    wire();
}

AppModel::~AppModel() = default;

WiFiGate *AppModel::wifi() const
{
    return WiFiGate::shared();
}

OwnModel *AppModel::ownModelInUse() const
{
    return dunmar::ownModelInUse(m_own, standardSuite()->boolValue(QStringLiteral("ownPreferred")).value_or(false));
}

QCoro::Task<TextModel *> AppModel::textModel(bool needed)
{
    ModelBackEnds backEnds;
    backEnds.needed = needed;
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
    if (self)
        co_await nameAccountFromSignature();
}

QCoro::Task<> AppModel::nameAccountFromSignature()
{
    if (!m_cloud->account() || !m_cloud->profileName().trimmed().isEmpty())
        co_return;
    const QString name = m_settings->myName().trimmed();
    if (!name.isEmpty())
        co_await m_cloud->setProfileName(name);
}

} // namespace dunmar
