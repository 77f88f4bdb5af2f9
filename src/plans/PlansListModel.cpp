#include "plans/PlansListModel.h"

#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "plans/MeetingDisplay.h"
#include "plans/PlanLines.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "voiceflow/VoiceFlow.h"

#include <QCoro/QCoroTask>

#include <QTimeZone>

#include <algorithm>

namespace dunmar {

PlansListModel::PlansListModel(QObject *parent)
    : QObject(parent), m_rows(new LazyKeyedListModel([this](const QString &key) { return makeRow(key); }, {}, this))
{
    connect(m_rows, &LazyKeyedListModel::countChanged, this, &PlansListModel::rowsChanged);
}

void PlansListModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT storesChanged();
}

void PlansListModel::setMeetings(MeetingStore *meetings)
{
    if (!retarget(this, m_meetings, meetings))
        return;
    if (meetings)
        connect(meetings, &MeetingStore::meetingsChanged, this, &PlansListModel::refresh);
    refresh();
    Q_EMIT storesChanged();
}

void PlansListModel::setVoice(VoiceFlow *voice)
{
    if (!retarget(this, m_voice, voice))
        return;
    if (voice)
        connect(voice, &VoiceFlow::meetingIDChanged, this, &PlansListModel::refresh);
    refresh();
    Q_EMIT storesChanged();
}

void PlansListModel::refresh()
{
    if (!m_meetings) {
        m_kept.clear();
        m_slots.clear();
        m_rows->setKeys({});
        return;
    }
    const QList<Meeting> &all = m_meetings->meetings();
    const qint64 nowMs = Clock::instance().now().toMSecsSinceEpoch();
    const std::optional<QUuid> flow = m_voice ? m_voice->meetingID() : std::nullopt;
    // Sort keys are kept per revision; a made row goes stale when its record,
    // the flow's hold on it, its day or its freshness changed.
    ++m_generation;
    struct Entry {
        meetingDisplay::ListKey key;
        const Kept *kept;
    };
    std::vector<Entry> sorted;
    sorted.reserve(size_t(all.size()));
    QStringList stale;
    m_slots.resize(size_t(all.size()), nullptr);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Meeting &m = all[i];
        // The store's order seldom changes: the entry at the same place first.
        Kept *slot = m_slots[size_t(i)];
        if (!slot || slot->id != m.id) {
            const QString key = m.id.toString(QUuid::WithoutBraces);
            slot = &m_kept[key];
            slot->id = m.id;
            slot->key = key;
            m_slots[size_t(i)] = slot;
        }
        Kept &kept = *slot;
        const quint64 revision = m_meetings->revision(m.id);
        if (kept.generation == 0 || kept.keyRevision != revision) {
            kept.keyRevision = revision;
            kept.listKey = meetingDisplay::listKey(m);
        }
        if (kept.made && (kept.revision != revision || kept.flowOnIt != (flow == m.id) || nowMs < kept.madeAt
                          || nowMs >= kept.validUntil)) {
            kept.made = false;
            stale << kept.key;
        }
        kept.at = i;
        kept.generation = m_generation;
        sorted.push_back({kept.listKey, &kept});
    }
    // Stable: meetings equal in both keys keep the store's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    QStringList keys;
    keys.reserve(qsizetype(sorted.size()));
    for (const Entry &e : sorted)
        keys << e.kept->key;
    // Meetings gone from the store leave.
    if (m_kept.size() != sorted.size()) {
        std::erase_if(m_kept, [this](const auto &it) { return it.second.generation != m_generation; });
        m_slots.clear();
    }
    m_rows->setKeys(keys, stale);
}

QVariantMap PlansListModel::makeRow(const QString &key)
{
    const auto it = m_kept.find(key);
    if (!m_meetings || it == m_kept.end())
        return {};
    Kept &kept = it->second;
    const QList<Meeting> &all = m_meetings->meetings();
    const Meeting *m = kept.at < all.size() && all[kept.at].id == kept.id ? &all[kept.at] : m_meetings->find(kept.id);
    if (!m)
        return {};
    const QDateTime now = Clock::instance().now();
    const QTimeZone zone = Clock::instance().timeZone();
    const std::optional<QUuid> flow = m_voice ? m_voice->meetingID() : std::nullopt;
    kept.made = true;
    kept.revision = m_meetings->revision(kept.id);
    kept.flowOnIt = flow == kept.id;
    kept.madeAt = now.toMSecsSinceEpoch();
    // The date labels change at the next local midnight.
    kept.validUntil = now.toTimeZone(zone).date().addDays(1).startOfDay(zone).toMSecsSinceEpoch();
    if (planLines::isFresh(*m, now))
        kept.validUntil = std::min(kept.validUntil, m->createdAt.addSecs(600).toMSecsSinceEpoch());
    return planLines::cardRow(*m, now, flow);
}

void PlansListModel::open(const QString &meetingId)
{
    const QUuid id(meetingId);
    if (!m_nav || id.isNull())
        return;
    m_nav->setPlanTab(PlanTab::Value::Plan);
    m_nav->openMeetingPlan(id);
}

QString PlansListModel::deleteMessage()
{
    return uiText("Звук, расшифровка и план удалятся с этого компьютера.");
}

QString PlansListModel::deleteAction()
{
    return uiText("Удалить запись и план");
}

void PlansListModel::togglePin(const QString &meetingId)
{
    const auto id = parseMeetingId(meetingId);
    if (m_meetings && id)
        m_meetings->togglePinned(*id);
}

void PlansListModel::importCall()
{
    if (m_nav)
        m_nav->setImportingCall(true);
}

void PlansListModel::toggleHow()
{
    m_howOpen = !m_howOpen;
    Q_EMIT howOpenChanged();
}

void PlansListModel::record()
{
    QPointer<VoiceFlow> voice = m_voice;
    QPointer<Navigation> nav = m_nav;
    if (!voice)
        return;
    [](QPointer<VoiceFlow> voice, QPointer<Navigation> nav) -> QCoro::Task<> {
        co_await voice->start(VoiceKind::Meeting);
        if (voice && nav && voice->phase().kind == VoicePhase::Kind::Recording)
            nav->openSheet(AppSheet::Kind::Voice);
    }(voice, nav);
}

} // namespace dunmar
