#pragma once

#include "assistant/VoiceCommand.h"

#include <QJsonObject>

namespace dunmar {

// One action object of the model's answer as a command, or none when the
// action is unknown or misses what it needs. `meetingIntent`: the request or
// the last exchanges speak of a meeting.
std::optional<VoiceCommand> parseAction(const QJsonObject &action, const QString &request, const QDateTime &now,
                                        bool meetingIntent);

// The whole answer of the model. An answer that is too long, was cut by the
// endpoint, or holds a value outside its bounds is refused whole: nothing of
// it runs, and `refused` says why (for the diagnostics line).
struct ModelActions {
    QList<VoiceCommand> commands;
    std::optional<QString> refused;
};
ModelActions readModelAnswer(const QString &answer, bool cut, const QString &request, const QDateTime &now,
                             bool meetingIntent);

namespace modelLimits {
constexpr qsizetype answerBytes = 64 * 1024;
constexpr int maxActions = 10;
constexpr qint64 minMinutes = 1, maxMinutes = 1440;
constexpr qint64 maxRemindBefore = 43200;
constexpr qsizetype nameChars = 300, textChars = 4000;
constexpr qsizetype maxPeople = 20;
constexpr qint64 maxAgendaDays = 366;
} // namespace modelLimits

} // namespace dunmar
