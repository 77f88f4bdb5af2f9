#include "mascot/MascotStage.h"

#include "platform/Clock.h"

#include <QCoreApplication>

namespace dunmar {

MascotStage *MascotStage::shared()
{
    static MascotStage *stage = new MascotStage(QCoreApplication::instance());
    return stage;
}

void MascotStage::setTalk(bool talking, std::optional<QString> line)
{
    m_talking = talking;
    m_line = std::move(line);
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
    static MascotLife *life = new MascotLife(QCoreApplication::instance());
    return life;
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
