#include "assistant/ReminderSentences.h"

#include "assistant/VoiceCommand.h"
#include "reminders/ReminderPhrase.h"

namespace dunmar::assistant {

std::optional<ReminderSentence> readReminderSentence(const QString &sentence, const QDateTime &now)
{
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
