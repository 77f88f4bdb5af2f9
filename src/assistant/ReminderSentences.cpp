#include "assistant/ReminderSentences.h"

#include "assistant/PhraseTools.h"
#include "assistant/Rules.h"
#include "assistant/VoiceCommand.h"
#include "reminders/ReminderPhrase.h"

namespace dunmar::assistant {

std::optional<ReminderSentence> readReminderSentence(const QString &sentence, const QDateTime &now)
{
    // Only a sentence that asks for a reminder in so many words ("Напомни …").
    const QString lowered = sentence.trimmed().toLower();
    if (!phrase::test(lowered, rules::russianReminderLead) && !phrase::test(lowered, rules::englishReminderLead))
        return std::nullopt;
    const QList<VoiceCommand> read = VoiceCommand::parse(sentence, {}, now);
    if (read.size() != 1 || read.first().kind != VoiceCommand::Case::Reminder)
        return std::nullopt;
    // As the reminder executor reads the command's text.
    const auto phrase = ReminderPhrase::parse(read.first().text, now);
    if (!phrase.due || phrase.repeatRule || phrase.title.trimmed().isEmpty())
        return std::nullopt;
    return ReminderSentence{phrase.title, *phrase.due, phrase.hasTime};
}

void shareReminderReading()
{
    setReminderSentenceReader(readReminderSentence);
}

} // namespace dunmar::assistant
