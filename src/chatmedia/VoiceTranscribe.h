#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {
class SpeechModels;
namespace nn {
class WhisperEngine;
}
} // namespace dunmar

namespace dunmar::chatmedia {

// What the transcription reads of the user's preferences, at the call.
struct VoiceTranscribeSettings {
    QStringList vocabulary;
    QStringList fillers;
    bool removeFillers = true;
    bool english = false;
};

// The cleaned transcript of a local voice message (.m4a) or circle (.mp4,
// its sound track decoded straight from the file). Once the speech model is
// ready: the engine's words one piece each, with the vocabulary as prompt;
// when that gives nothing, the file transcription of the speech models;
// then cleaned with the user's fillers. None when the model is not ready
// (it is never downloaded from here), the file holds no sound or nothing was
// heard. The work runs on a worker.
QCoro::Task<std::optional<QString>> transcribeVoiceMessage(QString path, QPointer<SpeechModels> models,
                                                           VoiceTranscribeSettings settings);

// The same once the engine is at hand; blocking, off the main thread.
std::optional<QString> transcribeVoiceFile(nn::WhisperEngine &engine, const QString &path,
                                           const VoiceTranscribeSettings &settings);

} // namespace dunmar::chatmedia
