#pragma once

#include "chatmedia/VoiceDigest.h"
#include "kit/SpeechModelOffer.h"
#include "tasks/TaskItem.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {
class TextModel;
}

namespace dunmar::chatmedia {

// What the transcript panel needs of the program; the app model fills it.
struct VoiceTextServices {
    // The cleaned transcript of a local voice message or circle; none or
    // empty when nothing was heard.
    std::function<QCoro::Task<std::optional<QString>>(QString path)> transcribe;
    // A language model; none when no model can be had.
    std::function<QCoro::Task<TextModel *>()> textModel;
    std::function<void(const QList<TaskItem> &tasks)> addTasks;
    std::function<void(const QString &icon, const QString &text)> showNotice;
    // The speech model's offer while that model is not ready, else none.
    std::function<std::optional<SpeechModelOffer>()> missingSpeechModel;
    // Starts the speech model's download and opens its page.
    std::function<void()> takeSpeechModelOffer;

    static VoiceTextServices &shared();
};

// What the digest keeps of the model's answer; longer texts are cut at a word.
namespace digestLimits {
inline constexpr qsizetype tasks = 20;
inline constexpr qsizetype taskCharacters = 200;
inline constexpr qsizetype summaryCharacters = 1000;
} // namespace digestLimits

// "Голосовое из переписки": the digest's title and its tasks' source.
QString voiceDigestSource();

// The summary and tasks of a transcript through the model, titled
// "Голосовое из переписки"; none when the model gave nothing readable. At
// most 20 tasks of 200 characters and a summary of 1 000; what was cut is
// said in one diagnostics line.
QCoro::Task<std::optional<VoiceDigestResult>> digestVoiceMessage(QString text, TextModel &model);

} // namespace dunmar::chatmedia
