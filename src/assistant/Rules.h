#pragma once

#include "assistant/VoiceCommand.h"

#include <QSet>

// The ordered rules behind VoiceCommand::classify.
namespace dunmar::rules {

std::optional<VoiceCommand> english(const QString &request, const QStringList &names, const QDateTime &now);
VoiceCommand russian(const QString &request, const QStringList &names, const QDateTime &now);
VoiceCommand russianMeeting(const QString &t, const QStringList &names, const QDateTime &now);
VoiceCommand englishMeeting(const QString &r, const QStringList &names, const QDateTime &now);

// The start of a lower-cased phrase that addresses the user's computer
// ("скажи компьютеру, …"): what follows it is the computer's task whatever it
// names, so it is read before the rules that look anywhere in a phrase.
extern const char *const russianComputerAddress;
bool addressesRussianComputer(const QString &lowered);
// The same in English ("tell my computer to …").
extern const char *const englishComputerAddress;
bool addressesEnglishComputer(const QString &lowered);

// The start of a phrase that asks for a reminder in so many words ("напомни
// мне …", "remind me to …"); what follows is the reminder.
extern const char *const russianReminderLead;
extern const char *const englishReminderLead;

// Whether a lower-cased phrase asks to move a meeting to another day or time.
bool movesRussianMeeting(const QString &lowered);
bool movesEnglishMeeting(const QString &lowered);
// The move a phrase asks for: the people and the day of the meeting as
// said before the new day and time; a question when it names neither.
VoiceCommand russianMove(const QString &t, const QStringList &names, const QDateTime &now);
VoiceCommand englishMove(const QString &r, const QStringList &names, const QDateTime &now);
// Whether a lower-cased phrase starts by asking to move something that is no
// meeting ("перенеси звонок в банк на понедельник"): a task.
bool movesRussianTask(const QString &lowered);
// The task's words as said before the new day and time; a question when the
// phrase names neither.
VoiceCommand russianTaskMove(const QString &t, const QDateTime &now);

// The day of a cancel: the explicit day, else the reminder reading of the
// rest, then the "today's"/"tomorrow's" words; the start of that day.
std::optional<QDateTime> cancelDay(const QString &text, const QString &lowered, const QDateTime &now,
                                   const QStringList &todayWords, const QStringList &tomorrowWords);

// A task from the rest of a task phrase.
VoiceCommand taskFrom(const QString &rest, const QDateTime &now);

QDateTime startOfDay(const QDateTime &moment, const QDateTime &now);

} // namespace dunmar::rules

namespace dunmar {
const QSet<QString> &englishNotAPerson();
const QSet<QString> &russianStopWords();
}
