#pragma once

#include "assistant/Executors.h"
#include "voiceflow/VoiceKind.h"

#include <QPointer>

#include <qcorotask.h>

namespace dunmar {
class Navigation;
class VoiceFlow;
} // namespace dunmar

namespace dunmar::assistant {

// Starts a recording on the voice flow and, when it records, puts the
// recording sheet up. Whether it records now; a refusal is the flow's to say.
QCoro::Task<bool> startVoiceRecording(QPointer<VoiceFlow> voice, QPointer<Navigation> nav, VoiceKind kind);

// Note and meeting commands over the voice flow: a short pause for the
// command's own sound to end, then the start; the reply says what it records.
class VoiceFlowRecordings final : public RecordingActions
{
public:
    static constexpr qint64 pauseMs = 350;

    VoiceFlowRecordings(VoiceFlow *voice, Navigation *nav);
    QCoro::Task<AssistantReply> start(bool note) override;

private:
    QPointer<VoiceFlow> m_voice;
    QPointer<Navigation> m_nav;
};

} // namespace dunmar::assistant
