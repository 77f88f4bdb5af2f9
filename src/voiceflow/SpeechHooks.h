#pragma once

#include <QPointer>

namespace dunmar {

class SpeechModels;
struct VoiceHooks;

// Points the flow's speech hooks at the on-device models: their state, the
// download, file transcription on a worker thread and speaker separation.
void useSpeechModels(VoiceHooks &hooks, QPointer<SpeechModels> models);

class VoiceFlow;
// Each time the speech model turns ready, and once at start, the recordings
// that wait for it are analysed.
void analyzeWaitingWhenReady(VoiceFlow *flow, SpeechModels *models);

} // namespace dunmar
