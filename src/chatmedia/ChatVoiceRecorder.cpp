#include "chatmedia/ChatVoiceRecorder.h"

#include "chatmedia/VoiceMic.h"

namespace dunmar::chatmedia {

ChatVoiceRecorder::ChatVoiceRecorder(std::unique_ptr<VoiceMic> mic, QObject *parent)
    : QObject(parent), m_mic(mic ? std::move(mic) : std::make_unique<VoiceMic>())
{
}
ChatVoiceRecorder::~ChatVoiceRecorder() = default;
void ChatVoiceRecorder::setStarted(const QDateTime &at)
{
    if (at == m_started)
        return;
    m_started = at;
    Q_EMIT startedChanged();
}
void ChatVoiceRecorder::warmUp() {}
void ChatVoiceRecorder::arm(bool) {}
QCoro::Task<bool> ChatVoiceRecorder::start() { co_return false; }
QCoro::Task<> ChatVoiceRecorder::finish() { co_return; }
QCoro::Task<bool> ChatVoiceRecorder::resume() { co_return false; }
std::optional<VoiceTake> ChatVoiceRecorder::stopAndTake(bool) { return std::nullopt; }
void ChatVoiceRecorder::discardDraft() {}
double ChatVoiceRecorder::elapsed() const { return 0; }
double ChatVoiceRecorder::level() const { return 0; }

} // namespace dunmar::chatmedia
