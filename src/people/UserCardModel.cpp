#include "people/UserCardModel.h"

#include "kit/DateFormat.h"
#include "kit/AssignmentHandOver.h"
#include "kit/CallStarter.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/BlockList.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatKeyPins.h"
#include "people/NameRules.h"
#include "people/PersonCardRules.h"
#include "people/ProfileCache.h"
#include "people/ProfileLook.h"
#include "reminders/CalendarStore.h"
#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"
#include "platform/Retarget.h"
#include "platform/Timer.h"

namespace dunmar {

UserCardModel::UserCardModel(QObject *parent)
    : QObject(parent)
    , m_blockDialog(new BlockDialogModel(this))
{
    setParts(nullptr, nullptr, nullptr, nullptr);
    connect(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged, this, &UserCardModel::changed);
    connect(CallStarter::shared(), &CallStarter::idleChanged, this, &UserCardModel::changed);
}

void UserCardModel::setParts(ProfileCache *cache, BlockList *blocks, DataVault *vault, SettingsSuite *settings)
{
    if (m_cache)
        disconnect(m_cache, nullptr, this, nullptr);
    if (m_blocks)
        disconnect(m_blocks, nullptr, this, nullptr);
    m_cache = cache;
    m_blocks = blocks;
    m_vault = vault;
    m_settings = settings;
    connect(this->cache(), &ProfileCache::cardChanged, this, [this](const QString &account) {
        if (account == m_account)
            Q_EMIT changed();
    });
    connect(this->cache(), &ProfileCache::cardsChanged, this, &UserCardModel::changed);
    connect(this->blocks(), &BlockList::peopleChanged, this, &UserCardModel::changed);
    // The safety code needs the vault's key, which may come after the card is made.
    if (m_vaultLink)
        disconnect(m_vaultLink);
    m_vaultLink = connect(m_vault ? m_vault : DataVault::shared(), &DataVault::keyChanged, this, &UserCardModel::changed);
    m_blockDialog->setList(this->blocks());
    Q_EMIT changed();
}

ProfileCache *UserCardModel::cache() const
{
    return m_cache ? m_cache.data() : ProfileCache::shared();
}

BlockList *UserCardModel::blocks() const
{
    return m_blocks ? m_blocks.data() : BlockList::shared();
}

#define DUNMAR_SETTER(setter, member, type)                                                                        \
    void UserCardModel::setter(type v)                                                                             \
    {                                                                                                              \
        if (member == v)                                                                                           \
            return;                                                                                                \
        member = v;                                                                                                \
        Q_EMIT changed();                                                                                          \
    }
DUNMAR_SETTER(setAccount, m_account, const QString &)
DUNMAR_SETTER(setName, m_name, const QString &)
DUNMAR_SETTER(setRoomId, m_roomId, const QString &)
DUNMAR_SETTER(setRoomKind, m_roomKind, const QString &)
DUNMAR_SETTER(setInChat, m_inChat, bool)
#undef DUNMAR_SETTER

void UserCardModel::setCloud(DunmarCloud *cloud)
{
    if (!retarget(this, m_cloud, cloud))
        return;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountChanged, this, &UserCardModel::changed);
    Q_EMIT changed();
}

void UserCardModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    m_blockDialog->setNav(nav);
    Q_EMIT changed();
}

std::optional<cloud::Profile> UserCardModel::profile() const
{
    if (m_account.isEmpty())
        return std::nullopt;
    return cache()->card(m_account);
}

QString UserCardModel::displayName() const
{
    const auto p = profile();
    return p && !p->name.isEmpty() ? p->name : m_name;
}

QString UserCardModel::shownName() const
{
    const QString name = displayName();
    return name.isEmpty() ? uiText("Собеседник") : name;
}

bool UserCardModel::isSelf() const
{
    return m_cloud && m_cloud->account() && *m_cloud->account() == m_account;
}

QString UserCardModel::directRoomIdOf(const QString &a, const QString &b)
{
    // QString's operator< compares UTF-16 units; compare scalars for code-point order.
    const bool aFirst = a.toUcs4() < b.toUcs4();
    return QStringLiteral("dm:") + (aFirst ? a : b) + QLatin1Char(':') + (aFirst ? b : a);
}

std::optional<QString> UserCardModel::directRoomId() const
{
    if (!m_roomId.isEmpty() && m_roomKind == QLatin1String("direct"))
        return m_roomId;
    if (m_cloud && m_cloud->account() && !isSelf() && !m_account.isEmpty())
        return directRoomIdOf(*m_cloud->account(), m_account);
    return std::nullopt;
}

QString UserCardModel::nickLine() const
{
    const auto p = profile();
    return p && !p->nick.isEmpty() ? QStringLiteral("@") + p->nick : QString();
}

QString UserCardModel::status() const
{
    const auto p = profile();
    return p ? p->status : QString();
}

QString UserCardModel::presenceLine() const
{
    const auto p = profile();
    return p ? profile::presenceText(*p).value_or(QString()) : QString();
}

bool UserCardModel::online() const
{
    const auto p = profile();
    return p && p->online.value_or(false);
}

QString UserCardModel::breakLine() const
{
    const auto p = profile();
    if (!p || !p->awayUntil || *p->awayUntil <= Clock::instance().now())
        return {};
    return profile::breakText(*p->awayUntil, Clock::instance().timeZone());
}

QString UserCardModel::hoursLine() const
{
    const auto p = profile();
    return p && p->schedule ? profile::hoursLine(*p->schedule) : QString();
}

QString UserCardModel::hoursChip() const
{
    const auto p = profile();
    if (!p || !p->schedule)
        return {};
    switch (profile::hoursChip(*p->schedule, Clock::instance().now())) {
    case profile::HoursChip::DayOff:
        return uiText("Сегодня выходной");
    case profile::HoursChip::OffHours:
        return uiText("Не в рабочее время");
    case profile::HoursChip::None:
        break;
    }
    return {};
}

QString UserCardModel::hoursChipSymbol() const
{
    const auto p = profile();
    if (!p || !p->schedule)
        return {};
    switch (profile::hoursChip(*p->schedule, Clock::instance().now())) {
    case profile::HoursChip::DayOff:
        return QStringLiteral("beach.umbrella");
    case profile::HoursChip::OffHours:
        return QStringLiteral("moon.zzz");
    case profile::HoursChip::None:
        break;
    }
    return {};
}

QString UserCardModel::about() const
{
    const auto p = profile();
    return p ? p->about : QString();
}

bool UserCardModel::blocked() const
{
    return blocks()->isBlocked(m_account);
}

QString UserCardModel::blockTitle() const
{
    return blocked() ? uiText("Разблокировать") : uiText("Заблокировать");
}

std::optional<SafetyCode::Code> UserCardModel::safetyCode() const
{
    if (isSelf() || m_account.isEmpty())
        return std::nullopt;
    DataVault *vault = m_vault ? m_vault : DataVault::shared();
    const auto identity = vault->chatIdentity();
    if (!identity)
        return std::nullopt;
    const auto own = crypto::x25519::publicKey(*identity);
    if (!own)
        return std::nullopt;
    const ChatKeyPins keys = loadChatKeyPins(m_settings);
    const auto peer = SafetyCode::peerKey(m_account, keys.pins, keys.pending);
    if (!peer)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(peer->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).isEmpty())
        return std::nullopt;
    return SafetyCode::compute(*own, *decoded);
}

bool UserCardModel::keyChanged() const
{
    return isChatKeyPending(m_account, m_settings);
}

QString UserCardModel::safetyIcons() const
{
    const auto code = safetyCode();
    return code ? code->icons.join(QLatin1Char(' ')) : QString();
}

QString UserCardModel::safetyDigits() const
{
    const auto code = safetyCode();
    return code ? SafetyCode::groupDigits(code->digits) : QString();
}

QString UserCardModel::safetyExplanation() const
{
    if (keyChanged())
        return uiText("Ключ собеседника сменился — например, он переустановил Дунмар. Пока вы не сверите новый код, "
                      "сообщения ему не уходят.");
    return uiText("Сравните код с собеседником: если у вас одинаковый — переписку читаете только вы двое.");
}

void UserCardModel::load()
{
    if (m_account.isEmpty())
        return;
    [](QPointer<ProfileCache> cache, QString account) -> QCoro::Task<> {
        if (cache)
            co_await cache->refresh(account);
    }(cache(), m_account);
}

void UserCardModel::toggleBlock()
{
    if (m_account.isEmpty())
        return;
    if (!blocked()) {
        m_blockDialog->ask(m_account, shownName());
        return;
    }
    blocks()->unblock(m_account, shownName());
}

void UserCardModel::report()
{
    if (m_account.isEmpty())
        return;
    std::optional<QString> room;
    if (!m_roomId.isEmpty() && m_roomKind == QLatin1String("direct"))
        room = m_roomId;
    m_reporting = ReportTarget{m_account, shownName(), room, std::nullopt, std::nullopt};
    Q_EMIT reportingChanged();
}

void UserCardModel::reportClosed()
{
    if (!m_reporting)
        return;
    m_reporting.reset();
    Q_EMIT reportingChanged();
}

void UserCardModel::reportSent(bool blocked)
{
    reportClosed();
    if (blocked)
        Q_EMIT dismiss();
}

void UserCardModel::trustNewKey()
{
    trustChatKey(m_account, m_settings);
    ++m_codeTick;
    Q_EMIT changed();
}

DunmarCloud *UserCardModel::cloud() const
{
    return m_cloud;
}

Navigation *UserCardModel::nav() const
{
    return m_nav;
}

CalendarStore *UserCardModel::calendar() const
{
    return m_calendar;
}

void UserCardModel::setCalendar(CalendarStore *calendar)
{
    if (!retarget(this, m_calendar, calendar))
        return;
    if (m_calendar)
        connect(m_calendar, &CalendarStore::upcomingChanged, this, &UserCardModel::changed);
    Q_EMIT changed();
}

MeetingStore *UserCardModel::meetings() const
{
    return m_meetings;
}

void UserCardModel::setMeetings(MeetingStore *meetings)
{
    if (!retarget(this, m_meetings, meetings))
        return;
    if (m_meetings)
        connect(m_meetings, &MeetingStore::meetingsChanged, this, &UserCardModel::changed);
    Q_EMIT changed();
}

void UserCardModel::setOffered(std::function<bool(const QString &)> offered)
{
    m_offered = std::move(offered);
    Q_EMIT changed();
}

bool UserCardModel::offersAssign() const
{
    const QString view = QStringLiteral("tab.team");
    return m_offered ? m_offered(view) : ViewRegistry::shared()->has(view);
}

QList<CalendarEvent> UserCardModel::sharedEventsOf(const QList<CalendarEvent> &upcoming, const QString &name,
                                                   const QDateTime &now)
{
    QList<CalendarEvent> out;
    if (name.isEmpty())
        return out;
    const QDateTime limit = now.addSecs(7 * 24 * 3600);
    for (const CalendarEvent &event : upcoming)
        if (event.end > now && event.start < limit && eventMentions(event.title, event.people, name))
            out << event;
    return out;
}

QVariantList UserCardModel::sharedEvents() const
{
    QVariantList out;
    if (isSelf() || !m_calendar)
        return out;
    for (const CalendarEvent &event : sharedEventsOf(m_calendar->upcoming(), displayName(), Clock::instance().now()))
        out << QVariantMap{{QStringLiteral("id"), event.id},
                           {QStringLiteral("title"), event.title},
                           {QStringLiteral("when"), shortDayTimeFormatter().format(event.start)}};
    return out;
}

QVariantList UserCardModel::sharedMeetings() const
{
    QVariantList out;
    const QString name = displayName();
    if (isSelf() || !m_meetings || name.isEmpty())
        return out;
    for (const Meeting &meeting : PersonCard::sharedMeetings(m_meetings->meetings(), name, sharedMeetingLimit))
        out << QVariantMap{{QStringLiteral("id"), meeting.id.toString(QUuid::WithoutBraces).toUpper()},
                           {QStringLiteral("title"), meeting.title},
                           {QStringLiteral("date"), meeting.dateText()}};
    return out;
}

void UserCardModel::assignToPerson()
{
    // The closing signals go last: a closed card may be deleted.
    if (m_nav)
        handOverAssignment(*m_nav, displayName());
    Q_EMIT handedOver();
    Q_EMIT dismiss();
}

bool UserCardModel::offersChat() const
{
    const QString view = QStringLiteral("desk.messages");
    return m_offered ? m_offered(view) : ViewRegistry::shared()->has(view);
}

void UserCardModel::openChat()
{
    const std::optional<QString> room = m_inChat ? std::nullopt : directRoomId();
    QPointer<Navigation> nav = m_nav;
    if (room && nav) {
        nav->chatRoomToOpen = *room;
        nav->setScreen(AppScreen::of(AppScreen::Kind::App));
        Timer::singleShot(chatOpenDelayMs, nav, [nav] {
            if (nav)
                nav->setChatOpen(true);
        });
    }
    // The closing signals go last: a closed card may be deleted.
    if (room)
        Q_EMIT handedOver();
    Q_EMIT dismiss();
}

bool UserCardModel::canCall() const
{
    return directRoomId().has_value() && CallStarter::shared()->idle();
}

void UserCardModel::startCall(bool video)
{
    const std::optional<QString> room = directRoomId();
    if (!room)
        return;
    const QString title = displayName();
    // The closing signals first; from here on only the copies are used.
    Q_EMIT handedOver();
    Q_EMIT dismiss();
    CallStarter::shared()->start(*room, title, video, 2);
}

void UserCardModel::openMeeting(const QString &id)
{
    const QUuid meeting = QUuid::fromString(id);
    if (meeting.isNull())
        return;
    if (m_nav) {
        m_nav->setPlanTab(PlanTab::Value::Plan);
        m_nav->openMeetingPlan(meeting);
    }
    Q_EMIT handedOver();
    Q_EMIT dismiss();
}

} // namespace dunmar
