#include "chatmedia/VoiceText.h"

#include "kit/UiText.h"
#include "meetings/NoteDigest.h"
#include "platform/Log.h"
#include "speech/SentenceSplit.h"

namespace dunmar::chatmedia {

namespace {

// The text cut to at most `limit` characters at the last space within it
// (at the limit when a word runs past it); whether it was cut.
bool cutAtWord(QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return false;
    qsizetype end = limit;
    if (!text[limit].isSpace()) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '), limit - 1);
        if (space > 0)
            end = space;
    }
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    text = text.left(end).trimmed();
    return true;
}

} // namespace

VoiceTextServices &VoiceTextServices::shared()
{
    static VoiceTextServices services;
    return services;
}

QString voiceDigestSource()
{
    return uiText("Голосовое из переписки");
}

QCoro::Task<std::optional<VoiceDigestResult>> digestVoiceMessage(QString text, TextModel &model)
{
    QStringList sentences = splitSentences(text);
    if (sentences.isEmpty())
        sentences = {text};
    const std::optional<NoteDigest::Result> digest = co_await NoteDigest::digest(sentences, model, voiceDigestSource());
    if (!digest || (digest->summary.trimmed().isEmpty() && digest->tasks.isEmpty()))
        co_return std::nullopt;
    VoiceDigestResult result{text, digest->summary.trimmed(), digest->tasks, true};
    QStringList cut;
    if (result.tasks.size() > digestLimits::tasks) {
        cut << QStringLiteral("задач %1 из %2").arg(digestLimits::tasks).arg(result.tasks.size());
        result.tasks = result.tasks.first(digestLimits::tasks);
    }
    int longTasks = 0;
    for (TaskItem &task : result.tasks) {
        bool longer = cutAtWord(task.title, digestLimits::taskCharacters);
        if (task.note)
            longer = cutAtWord(*task.note, digestLimits::taskCharacters) || longer;
        longTasks += longer ? 1 : 0;
    }
    if (longTasks > 0)
        cut << QStringLiteral("длинных задач %1").arg(longTasks);
    if (const qsizetype before = result.summary->size(); cutAtWord(*result.summary, digestLimits::summaryCharacters))
        cut << QStringLiteral("выжимка %1 символов").arg(before);
    if (!cut.isEmpty())
        platform::log(QStringLiteral("голосовое: ответ модели урезан — ") + cut.join(QStringLiteral(", ")));
    co_return result;
}

} // namespace dunmar::chatmedia
