#include "mascot/MascotStage.h"

#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>

namespace dunmar {

MascotStage *MascotStage::shared()
{
    static MascotStage *stage = new MascotStage(QCoreApplication::instance());
    return stage;
}

void MascotStage::setTalk(bool talking, std::optional<QString> line, int speaker)
{
    m_talking = talking;
    m_line = std::move(line);
    m_speaker = speaker;
    Q_EMIT talkChanged();
}

void MascotStage::hush()
{
    if (!m_talking && !m_line)
        return;
    ++m_hushes;
    setTalk(false, std::nullopt);
}

MascotLife *MascotLife::shared()
{
    static MascotLife *life = new MascotLife(nullptr, QCoreApplication::instance());
    return life;
}

MascotLife::MascotLife(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_end(new Timer(this))
{
    m_end->setSingleShot(true);
    connect(m_end, &Timer::timeout, this, [this] {
        // The break ran out: the back end drops it by itself.
        if (m_awayUntil && *m_awayUntil <= Clock::instance().now()) {
            clearAway();
            Q_EMIT awayChanged();
        } else {
            armEnd();
        }
    });
    restore();
}

void MascotLife::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

SettingsSuite *MascotLife::settings() const
{
    return m_settings ? m_settings : SettingsSuite::standard();
}

void MascotLife::restore()
{
    SettingsSuite *suite = settings();
    const auto ms = suite->numberValue(awayUntilKey);
    const auto reason = suite->stringValue(awayReasonKey);
    if (!ms || !reason || reason->isEmpty())
        return;
    const QDateTime until = QDateTime::fromMSecsSinceEpoch(qint64(*ms), QTimeZone::utc());
    if (!until.isValid() || until <= Clock::instance().now()) {
        suite->remove(awayUntilKey);
        suite->remove(awayReasonKey);
        return;
    }
    m_awayUntil = until;
    m_awayReason = *reason;
    armEnd();
}

void MascotLife::store()
{
    SettingsSuite *suite = settings();
    if (m_awayUntil && m_awayReason) {
        suite->setValue(awayUntilKey, m_awayUntil->toMSecsSinceEpoch());
        suite->setValue(awayReasonKey, *m_awayReason);
    } else {
        suite->remove(awayUntilKey);
        suite->remove(awayReasonKey);
    }
}

void MascotLife::clearAway()
{
    m_awayUntil.reset();
    m_awayReason.reset();
    m_end->stop();
    store();
}

void MascotLife::armEnd()
{
    if (!m_awayUntil)
        return;
    const qint64 left = Clock::instance().now().msecsTo(*m_awayUntil);
    m_end->setInterval(std::max<qint64>(left, 0));
    m_end->start();
}

void MascotLife::announce(std::optional<QString> reason, std::optional<QDateTime> until)
{
    if (!m_cloud || !m_cloud->account())
        return;
    [](QPointer<DunmarCloud> cloud, std::optional<QString> reason, std::optional<QDateTime> until) -> QCoro::Task<> {
        if (cloud)
            co_await cloud->setStatus(std::move(reason), std::move(until));
    }(m_cloud, std::move(reason), std::move(until));
}

void MascotLife::takeBreak(int minutes)
{
    const int clamped = std::clamp(minutes, minBreakMinutes, maxBreakMinutes);
    const QDateTime now = Clock::instance().now();
    m_awayUntil = now.addMSecs(qint64(clamped) * 60'000);
    m_awayReason = coffee;
    m_changedAt = now;
    store();
    armEnd();
    Q_EMIT awayChanged();
    announce(coffee, m_awayUntil);
}

void MascotLife::endBreak()
{
    if (!onCoffeeBreak())
        return;
    announce(std::nullopt, std::nullopt);
    m_changedAt = Clock::instance().now();
    clearAway();
    Q_EMIT awayChanged();
}

void MascotLife::setAway(const QString &reason, const QDateTime &until)
{
    m_awayReason = reason;
    m_awayUntil = until;
    m_changedAt = Clock::instance().now();
    store();
    armEnd();
    Q_EMIT awayChanged();
}

void MascotLife::setForcedNight(bool v)
{
    if (v == m_forcedNight)
        return;
    m_forcedNight = v;
    Q_EMIT forcedNightChanged();
}

bool MascotLife::isNight() const
{
    if (m_forcedNight)
        return true;
    const int hour = Clock::instance().localNow().time().hour();
    return hour >= 23 || hour <= 5;
}

} // namespace dunmar
