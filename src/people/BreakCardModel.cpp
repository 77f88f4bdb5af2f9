#include "people/BreakCardModel.h"

#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "tasks/WorkSchedule.h"

namespace dunmar {

BreakCardModel::BreakCardModel(QObject *parent)
    : BreakCardModel(MascotLife::shared(), WorkScheduleStore::shared(), parent)
{
}

BreakCardModel::BreakCardModel(MascotLife *life, WorkScheduleStore *schedule, QObject *parent)
    : QObject(parent)
    , m_life(life)
    , m_schedule(schedule)
{
    if (m_life)
        connect(m_life, &MascotLife::awayChanged, this, &BreakCardModel::changed);
    if (m_schedule)
        connect(m_schedule, &WorkScheduleStore::scheduleChanged, this, &BreakCardModel::changed);
}

DunmarCloud *BreakCardModel::cloud() const
{
    return m_cloud;
}

void BreakCardModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, nullptr, this, nullptr);
    m_cloud = cloud;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountChanged, this, &BreakCardModel::changed);
    if (m_life)
        m_life->setCloud(cloud);
    Q_EMIT changed();
}

void BreakCardModel::setShowPresence(bool v)
{
    if (m_showPresence == v)
        return;
    m_showPresence = v;
    Q_EMIT changed();
}

bool BreakCardModel::onBreak() const
{
    return m_life && m_life->onCoffeeBreak() && m_life->awayUntil();
}

QString BreakCardModel::breakLine() const
{
    if (!onBreak())
        return {};
    const QDateTime until = m_life->awayUntil()->toTimeZone(Clock::instance().timeZone());
    return uiText("На перерыве до ") + until.toString(QStringLiteral("H:mm"));
}

QString BreakCardModel::explanation() const
{
    if (!m_cloud || !m_cloud->account())
        return uiText("Помощник уйдёт за кофе вместе с вами");
    if (m_showPresence)
        return uiText("Коллеги увидят чашку на вашем кружке и когда вы вернётесь");
    return uiText("«В сети» скрыто — перерыв видите только вы");
}

QString BreakCardModel::scheduleLine() const
{
    const WorkSchedule s = m_schedule ? m_schedule->schedule() : WorkSchedule::defaults();
    return WorkSchedule::daysText(s.days) + QStringLiteral(", ") + WorkSchedule::clockText(s.start) + QStringLiteral("–")
           + WorkSchedule::clockText(s.end);
}

QVariantList BreakCardModel::durations()
{
    QVariantList out;
    for (int minutes : {15, 30, 60})
        out.append(QVariantMap{{QStringLiteral("minutes"), minutes},
                               {QStringLiteral("label"), QString::number(minutes) + uiText(" мин")},
                               {QStringLiteral("symbol"), minutes == 15 ? QStringLiteral("cup.and.saucer") : QString()}});
    return out;
}

void BreakCardModel::takeBreak(int minutes)
{
    if (m_life)
        m_life->takeBreak(minutes);
}

void BreakCardModel::endBreak()
{
    if (m_life)
        m_life->endBreak();
}

} // namespace dunmar
