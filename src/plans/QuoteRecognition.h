#pragma once

#include "plans/TaskSourceModel.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace dunmar {

namespace nn {
class WhisperEngine;
}

class SpeechModels;

// The quote locator's recogniser: the excerpt transcribed by the engine, a
// piece a word.
quoteLocator::Recogniser whisperQuoteRecogniser(std::shared_ptr<nn::WhisperEngine> engine, bool english);

// Once the speech model is ready, the engine loaded (and kept) by the speech
// models and the recogniser over it; none while no model is ready or it does
// not load.
TaskSourceModel::RecogniserSource quoteRecogniserSource(QPointer<SpeechModels> models, std::function<bool()> english);

} // namespace dunmar
