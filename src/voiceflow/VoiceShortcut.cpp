#include "voiceflow/VoiceShortcut.h"

#include "voiceflow/VoiceFlow.h"

#include <QPointer>

namespace dunmar {

QCoro::Task<bool> startFromShortcut(VoiceFlow &flow, VoiceKind kind)
{
    QPointer<VoiceFlow> self(&flow);
    switch (flow.phase().kind) {
    case VoicePhase::Kind::Recording:
        co_await flow.start(kind == VoiceKind::Meeting ? VoiceKind::Meeting : flow.kind());
        co_return true;
    case VoicePhase::Kind::Processing:
        co_return true;
    case VoicePhase::Kind::Idle:
    case VoicePhase::Kind::Result:
    case VoicePhase::Kind::Failed:
        break;
    }
    co_await flow.start(kind);
    if (!self)
        co_return false;
    const VoicePhase::Kind now = self->phase().kind;
    co_return now == VoicePhase::Kind::Recording || now == VoicePhase::Kind::Processing;
}

} // namespace dunmar
