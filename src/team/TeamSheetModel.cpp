#include "team/TeamSheetModel.h"

#include "kit/Formatters.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "tasks/DueLabels.h"
#include "team/MemberInitials.h"
#include "team/TaskStatus.h"
#include "team/TeamMembers.h"

#include <QHash>

#include <algorithm>

namespace dunmar {

namespace {

bool isDone(const cloud::BoardTask &t)
{
    return t.state == QLatin1String("done");
}

QVariantMap counterMap(const BoardCounter &c)
{
    return {{QStringLiteral("label"), c.label},
            {QStringLiteral("count"), c.count},
            {QStringLiteral("tone"), boardToneName(c.tone)}};
}

} // namespace

TeamSheetModel::TeamSheetModel(QObject *parent) : QObject(parent) {}

DunmarCloud *TeamSheetModel::cloud() const
{
    return m_cloud;
}

TeamMembers *TeamSheetModel::members() const
{
    return m_members;
}

void TeamSheetModel::setCloud(DunmarCloud *cloud)
{
    if (!retarget(this, m_cloud, cloud))
        return;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &TeamSheetModel::changed);
    Q_EMIT wiringChanged();
    Q_EMIT changed();
}

void TeamSheetModel::setMembers(TeamMembers *members)
{
    if (!retarget(this, m_members, members))
        return;
    if (m_members)
        connect(m_members, &TeamMembers::changed, this, &TeamSheetModel::changed);
    Q_EMIT wiringChanged();
    Q_EMIT changed();
}

bool TeamSheetModel::inTeam() const
{
    return m_cloud && m_cloud->team();
}

QString TeamSheetModel::title() const
{
    return inTeam() ? isolatedName(m_cloud->team()->name) : uiText("Команда");
}

QString TeamSheetModel::seatLine() const
{
    if (!inTeam())
        return {};
    const int n = m_members ? m_members->count() : 0;
    const int seats = m_cloud->team()->seats;
    return uiText("%1 из %2 %3").arg(n).arg(seats).arg(pluralForm(seats, "места", "мест", "мест"));
}

bool TeamSheetModel::canRename() const
{
    return inTeam() && m_cloud->team()->owner;
}

void TeamSheetModel::setNewName(const QString &name)
{
    if (m_newName == name)
        return;
    m_newName = name;
    Q_EMIT newNameChanged();
}

QVariantList TeamSheetModel::memberRows() const
{
    QVariantList out;
    if (!m_members)
        return out;
    const bool owner = canRename();
    const QList<cloud::Member> &all = m_members->members();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const cloud::Member &m = all[i];
        const int n = inHand(m_board, m.name);
        out.append(QVariantMap{
            {QStringLiteral("id"), m.id},
            {QStringLiteral("name"), m.name},
            {QStringLiteral("initial"), memberInitial(m.name)},
            {QStringLiteral("label"), m.me ? isolatedName(m.name) + uiText(" · вы") : isolatedName(m.name)},
            {QStringLiteral("owner"), m.owner},
            {QStringLiteral("countText"), n > 0 ? uiText("%1 в работе").arg(n) : QString()},
            {QStringLiteral("removable"), owner && !m.me},
            {QStringLiteral("last"), i == all.size() - 1},
        });
    }
    return out;
}

int TeamSheetModel::freeSeats() const
{
    return inTeam() ? int(m_cloud->team()->seats) - (m_members ? m_members->count() : 0) : 0;
}

bool TeamSheetModel::inviteShown() const
{
    return canRename() && TeamMembers::inviteURL(m_cloud->team()) && freeSeats() > 0;
}

QString TeamSheetModel::inviteLabel() const
{
    return uiText("Пригласить по ссылке · свободно %1").arg(freeSeats());
}

QString TeamSheetModel::inviteLink() const
{
    const auto url = m_cloud ? TeamMembers::inviteURL(m_cloud->team()) : std::nullopt;
    return url ? url->toString() : QString();
}

QString TeamSheetModel::inviteMessage() const
{
    return uiText("Вступайте в команду «%1» в Дунмаре: поручения, статусы и планы совещаний.")
        .arg(inTeam() ? m_cloud->team()->name : QString());
}

QString TeamSheetModel::codeLine() const
{
    if (!inviteShown() || !m_cloud->team()->code)
        return {};
    return uiText("Или код: ") + *m_cloud->team()->code;
}

QString TeamSheetModel::removeAction() const
{
    return m_removing ? uiText("Убрать %1").arg(isolatedName(m_removing->name)) : QString();
}

QString TeamSheetModel::boardCaption() const
{
    return m_isOwner ? uiText("Доска команды") : uiText("Мои поручения в команде");
}

QVariantList TeamSheetModel::boardCounters() const
{
    QVariantList out;
    if (m_board.isEmpty())
        return out;
    const Clock &clock = Clock::instance();
    for (const BoardCounter &c : dunmar::boardCounters(boardCounts(m_board, clock.localNow().date(), clock.timeZone())))
        out.append(counterMap(c));
    return out;
}

QVariantList TeamSheetModel::boardGroups() const
{
    QVariantList out;
    for (const Group &g : groups(m_board)) {
        QVariantList rows;
        for (const cloud::BoardTask &t : g.tasks) {
            const auto [icon, tone] = mark(t.state);
            rows.append(QVariantMap{
                {QStringLiteral("id"), t.id},
                {QStringLiteral("title"), t.title},
                {QStringLiteral("icon"), icon},
                {QStringLiteral("tone"), boardToneName(tone)},
                {QStringLiteral("done"), isDone(t)},
                {QStringLiteral("dueText"), t.due ? dueLabel(*t.due) : QString()},
            });
        }
        out.append(QVariantMap{{QStringLiteral("name"), g.name}, {QStringLiteral("rows"), rows}});
    }
    return out;
}

void TeamSheetModel::load()
{
    QCoro::connect(loadNow(), this, [] {});
}

QCoro::Task<> TeamSheetModel::loadNow()
{
    const quint64 ticket = ++m_started;
    QPointer<TeamSheetModel> self(this);
    if (!m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }
    // Both requests run at once; the members are applied first.
    auto members = [](QPointer<TeamMembers> list) -> QCoro::Task<> {
        if (list)
            co_await list->load();
    }(m_members);
    auto board = [](QPointer<DunmarCloud> cloud) -> QCoro::Task<DunmarCloud::TeamBoard> {
        if (!cloud)
            co_return DunmarCloud::TeamBoard{};
        co_return co_await cloud->teamBoard();
    }(m_cloud);
    co_await std::move(members);
    const DunmarCloud::TeamBoard answer = co_await std::move(board);
    if (!self || ticket != m_started)
        co_return; // a later load is on its way and applies its own answer
    m_isOwner = answer.owner;
    m_board = answer.tasks;
    m_loading = false;
    Q_EMIT changed();
}

void TeamSheetModel::beginRename()
{
    m_newName = inTeam() ? m_cloud->team()->name : QString();
    m_renaming = true;
    Q_EMIT newNameChanged();
    Q_EMIT changed();
}

void TeamSheetModel::saveRename()
{
    QCoro::connect(saveRenameNow(), this, [] {});
}

QCoro::Task<> TeamSheetModel::saveRenameNow()
{
    QPointer<TeamSheetModel> self(this);
    m_renaming = false;
    Q_EMIT changed();
    if (QPointer<DunmarCloud> cloud = m_cloud)
        co_await cloud->renameTeam(m_newName);
    if (self)
        co_await self->loadNow();
}

void TeamSheetModel::cancelRename()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    Q_EMIT changed();
}

void TeamSheetModel::askRemove(const QString &memberId)
{
    if (!m_members)
        return;
    for (const cloud::Member &m : m_members->members()) {
        if (m.id == memberId) {
            m_removing = m;
            Q_EMIT changed();
            return;
        }
    }
}

void TeamSheetModel::confirmRemove()
{
    QCoro::connect(confirmRemoveNow(), this, [] {});
}

QCoro::Task<> TeamSheetModel::confirmRemoveNow()
{
    // The member is taken before the dialog's closing clears it.
    const std::optional<cloud::Member> member = m_removing;
    if (!member)
        co_return;
    closeRemove();
    QPointer<TeamSheetModel> self(this);
    if (QPointer<DunmarCloud> cloud = m_cloud)
        co_await cloud->removeMember(member->id);
    if (self)
        co_await self->loadNow();
}

void TeamSheetModel::closeRemove()
{
    if (!m_removing)
        return;
    m_removing.reset();
    Q_EMIT changed();
}

BoardCounts TeamSheetModel::boardCounts(const QList<cloud::BoardTask> &tasks, const QDate &today, const QTimeZone &zone)
{
    BoardCounts c;
    for (const cloud::BoardTask &t : tasks) {
        if (isDone(t)) {
            ++c.done;
            continue;
        }
        ++c.open;
        if (t.due && t.due->toTimeZone(zone).date() < today)
            ++c.overdue;
        const auto status = taskStatusFromRaw(t.state);
        if (status && taskStatusNeedsAttention(*status))
            ++c.waiting;
    }
    return c;
}

QList<TeamSheetModel::Group> TeamSheetModel::groups(const QList<cloud::BoardTask> &tasks)
{
    QList<Group> out;
    QHash<QString, qsizetype> index;
    for (const cloud::BoardTask &t : tasks) {
        auto it = index.constFind(t.to);
        if (it == index.constEnd()) {
            it = index.insert(t.to, out.size());
            out.append(Group{t.to, {}});
        }
        out[*it].tasks.append(t);
    }
    std::stable_sort(out.begin(), out.end(), [](const Group &a, const Group &b) {
        return codePointLess(a.name.normalized(QString::NormalizationForm_C),
                             b.name.normalized(QString::NormalizationForm_C));
    });
    for (Group &g : out)
        std::stable_sort(g.tasks.begin(), g.tasks.end(), [](const cloud::BoardTask &a, const cloud::BoardTask &b) {
            if (isDone(a) != isDone(b))
                return !isDone(a);
            return a.due && (!b.due || *a.due < *b.due);
        });
    return out;
}

std::pair<QString, BoardTone> TeamSheetModel::mark(const QString &state)
{
    const auto status = taskStatusFromRaw(state);
    if (!status)
        return {QStringLiteral("paperplane"), BoardTone::Accent};
    switch (*status) {
    case TaskStatus::Accepted: return {QStringLiteral("checkmark.circle"), BoardTone::Accent};
    case TaskStatus::Working: return {QStringLiteral("hammer"), BoardTone::Accent};
    case TaskStatus::Help: return {QStringLiteral("hand.raised"), BoardTone::Amber};
    case TaskStatus::Postpone: return {QStringLiteral("calendar.badge.clock"), BoardTone::Amber};
    case TaskStatus::Done: return {QStringLiteral("checkmark.circle.fill"), BoardTone::Green};
    }
    return {QStringLiteral("paperplane"), BoardTone::Accent};
}

int TeamSheetModel::inHand(const QList<cloud::BoardTask> &tasks, const QString &name)
{
    return int(std::count_if(tasks.begin(), tasks.end(),
                             [&name](const cloud::BoardTask &t) { return t.to == name && !isDone(t); }));
}

} // namespace dunmar
