#pragma once

#include "tasks/TaskItem.h"

#include <optional>

namespace dunmar {

class SettingsSuite;

// Two local notifications for each task another person handed over: the eve
// of the due day at 17:00 and the due day at 09:30. Senders are kept by share
// code in the settings map "deadlineNudgeFrom".
namespace DeadlineNudges {

inline constexpr const char *sendersKey = "deadlineNudgeFrom";

void schedule(const QString &shareCode, const QString &body, const QString &sender, const std::optional<QDateTime> &due);
void cancel(const QString &shareCode);
void reschedule(const QList<TaskItem> &tasks, bool enabled, SettingsSuite *settings);

} // namespace DeadlineNudges
} // namespace dunmar
