#include "mascot/MascotStage.h"

#include <QCoreApplication>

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

} // namespace dunmar
