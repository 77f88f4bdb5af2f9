#include "mascot/MascotStage.h"

namespace dunmar {

// The running scene's handle: cancelling it ends the scene at its next check.
class MascotStage::Scene
{
public:
    bool cancelled = false;
    bool finished = false;
};

void MascotStage::cancelTalk()
{
    if (m_talkTask)
        m_talkTask->cancelled = true;
}

bool MascotStage::scenePlaying() const
{
    return m_talkTask && !m_talkTask->cancelled && !m_talkTask->finished;
}

void MascotStage::remarkOnMessages(int, int)
{
    cancelTalk();
}

void MascotStage::startChatter()
{
    cancelTalk();
}

void MascotStage::greetAssistant()
{
    cancelTalk();
}

QCoro::Task<> MascotStage::playLines(StageDialogue)
{
    hush();
    co_return;
}

const QList<StageDialogue> &MascotStage::talkScript()
{
    static const QList<StageDialogue> script;
    return script;
}

} // namespace dunmar
