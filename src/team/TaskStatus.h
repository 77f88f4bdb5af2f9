#pragma once

#include "kit/UiText.h"

#include <QString>

#include <optional>

namespace dunmar {

// The statuses an assignee reports for an assignment, in this order.
enum class TaskStatus { Accepted, Working, Help, Postpone, Done };

inline constexpr TaskStatus allTaskStatuses[] = {TaskStatus::Accepted, TaskStatus::Working, TaskStatus::Help,
                                                  TaskStatus::Postpone, TaskStatus::Done};

// The two answers by which the assignee asks the sender for something.
inline bool taskStatusNeedsAttention(TaskStatus s)
{
    return s == TaskStatus::Help || s == TaskStatus::Postpone;
}

inline QString taskStatusRaw(TaskStatus s)
{
    switch (s) {
    case TaskStatus::Accepted: return QStringLiteral("accepted");
    case TaskStatus::Working: return QStringLiteral("working");
    case TaskStatus::Help: return QStringLiteral("help");
    case TaskStatus::Postpone: return QStringLiteral("postpone");
    case TaskStatus::Done: return QStringLiteral("done");
    }
    return {};
}

inline std::optional<TaskStatus> taskStatusFromRaw(const QString &raw)
{
    for (TaskStatus s : allTaskStatuses) {
        if (taskStatusRaw(s) == raw)
            return s;
    }
    return std::nullopt;
}

// An assignment the back end did not take: the sync tries again.
inline QString deliveryFailedPhrase()
{
    return uiText("не ушло в облако, повторю позже");
}

// Lower-case wording ("в работе").
inline QString taskStatusPhrase(TaskStatus s)
{
    switch (s) {
    case TaskStatus::Accepted: return uiText("принял");
    case TaskStatus::Working: return uiText("в работе");
    case TaskStatus::Help: return uiText("нужна помощь");
    case TaskStatus::Postpone: return uiText("просит перенести срок");
    case TaskStatus::Done: return uiText("сделал");
    }
    return {};
}

// First-person title ("В работе").
inline QString taskStatusTitle(TaskStatus s)
{
    switch (s) {
    case TaskStatus::Accepted: return uiText("Принял");
    case TaskStatus::Working: return uiText("В работе");
    case TaskStatus::Help: return uiText("Нужна помощь");
    case TaskStatus::Postpone: return uiText("Прошу перенести срок");
    case TaskStatus::Done: return uiText("Сделал");
    }
    return {};
}

} // namespace dunmar
