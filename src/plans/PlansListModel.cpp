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
        m_rows->setRows({});
        return;
    }
    QList<const Meeting *> sorted;
    sorted.reserve(m_meetings->meetings().size());
    for (const Meeting &m : m_meetings->meetings())
        sorted << &m;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Meeting *a, const Meeting *b) { return meetingDisplay::listOrder(*a, *b); });
    const QDateTime now = Clock::instance().now();
    const QTimeZone zone = Clock::instance().timeZone();
    // The date labels change at the next local midnight.
    const QDateTime midnight = now.toTimeZone(zone).date().addDays(1).startOfDay(zone);
    const std::optional<QUuid> flow = m_voice ? m_voice->meetingID() : std::nullopt;
    QHash<QUuid, CachedRow> cache;
    cache.reserve(sorted.size());
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(sorted.size());
    keys.reserve(sorted.size());
    for (const Meeting *m : std::as_const(sorted)) {
        const quint64 revision = m_meetings->revision(m->id);
        const bool flowOnIt = flow == m->id;
        auto kept = m_cache.constFind(m->id);
        if (kept == m_cache.constEnd() || kept->revision != revision || kept->flowOnIt != flowOnIt
            || now < kept->madeAt || now >= kept->validUntil) {
            CachedRow made{revision, flowOnIt, now, midnight, m->id.toString(QUuid::WithoutBraces),
                           planLines::cardRow(*m, now, flow)};
            if (planLines::isFresh(*m, now))
                made.validUntil = std::min(midnight, m->createdAt.addSecs(600));
            kept = cache.insert(m->id, std::move(made));
        } else {
            kept = cache.insert(m->id, *kept);
        }
        rows << kept->row;
        keys << kept->key;
    }
    m_cache = std::move(cache);
    m_rows->setRows(std::move(rows), std::move(keys));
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
