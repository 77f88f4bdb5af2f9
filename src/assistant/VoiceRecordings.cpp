#include "assistant/VoiceRecordings.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "platform/Timer.h"
#include "voiceflow/VoiceFlow.h"

namespace dunmar::assistant {

QCoro::Task<bool> startVoiceRecording(QPointer<VoiceFlow> voice, QPointer<Navigation> nav, VoiceKind kind)
{
    if (!voice)
        co_return false;
    co_await voice->start(kind);
    const bool recording = voice && voice->isRecording();
    if (recording && nav)
        nav->openSheet(AppSheet::Kind::Voice);
    co_return recording;
}

VoiceFlowRecordings::VoiceFlowRecordings(VoiceFlow *voice, Navigation *nav) : m_voice(voice), m_nav(nav) {}

QCoro::Task<AssistantReply> VoiceFlowRecordings::start(bool note)
{
    QPointer<VoiceFlow> voice = m_voice;
    QPointer<Navigation> nav = m_nav;
    co_await sleepFor(pauseMs);
    co_await startVoiceRecording(voice, nav, note ? VoiceKind::Note : VoiceKind::Meeting);
    auto reply = AssistantReply::make(AssistantReply::Kind::Left,
                                      note ? uiText("Записываю заметку") : uiText("Записываю совещание"));
    reply.icon = note ? QStringLiteral("mic.fill") : QStringLiteral("person.3.fill");
    co_return reply;
}

} // namespace dunmar::assistant
