#include "plans/PlansListModel.h"

#include "app/kit/UiText.h"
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

PlansListModel::PlansListModel(QObject *parent) : QObject(parent), m_rows(new KeyedListModel(this))
{
    connect(m_rows, &KeyedListModel::countChanged, this, &PlansListModel::rowsChanged);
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
        m_cache.clear();
        m_slots.clear();
        m_rows->setRows({});
        return;
    }
    const QList<Meeting> &all = m_meetings->meetings();
    const QDateTime now = Clock::instance().now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const QTimeZone zone = Clock::instance().timeZone();
    // The date labels change at the next local midnight.
    const qint64 midnight = now.toTimeZone(zone).date().addDays(1).startOfDay(zone).toMSecsSinceEpoch();
    const std::optional<QUuid> flow = m_voice ? m_voice->meetingID() : std::nullopt;
    // Rows (and their sort keys) are kept; a row is worked out again only
    // when its record, the flow's hold on it, its day or its freshness changed.
    ++m_generation;
    struct Entry {
        meetingDisplay::ListKey key;
        const CachedRow *row;
    };
    std::vector<Entry> sorted;
    sorted.reserve(size_t(all.size()));
    m_slots.resize(size_t(all.size()), nullptr);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Meeting &m = all[i];
        const quint64 revision = m_meetings->revision(m.id);
        const bool flowOnIt = flow == m.id;
        // The store's order seldom changes: the row at the same place first.
        CachedRow *slot = m_slots[size_t(i)];
        if (!slot || slot->id != m.id) {
            slot = &m_cache[m.id];
            slot->id = m.id;
            m_slots[size_t(i)] = slot;
        }
        CachedRow &kept = *slot;
        if (kept.generation == 0 || kept.revision != revision || kept.flowOnIt != flowOnIt || nowMs < kept.madeAt
            || nowMs >= kept.validUntil) {
            kept.revision = revision;
            kept.flowOnIt = flowOnIt;
            kept.madeAt = nowMs;
            kept.validUntil = midnight;
            if (planLines::isFresh(m, now))
                kept.validUntil = std::min(midnight, m.createdAt.addSecs(600).toMSecsSinceEpoch());
            if (kept.key.isEmpty())
                kept.key = m.id.toString(QUuid::WithoutBraces);
            kept.listKey = meetingDisplay::listKey(m);
            kept.row = planLines::cardRow(m, now, flow);
        }
        kept.generation = m_generation;
        sorted.push_back({kept.listKey, &kept});
    }
    // Stable: meetings equal in both keys keep the store's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(qsizetype(sorted.size()));
    keys.reserve(qsizetype(sorted.size()));
    for (const Entry &e : sorted) {
        rows << e.row->row;
        keys << e.row->key;
    }
    // Meetings gone from the store leave the cache.
    if (m_cache.size() != sorted.size()) {
        std::erase_if(m_cache, [this](const auto &it) { return it.second.generation != m_generation; });
        m_slots.clear();
    }
    m_rows->setUniqueRows(rows, keys);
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
