#pragma once

#include "meetings/Meeting.h"

#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {

class TextModel;

// Turns the speaker turns of a meeting into its plan through a text model:
// one call per transcript piece, then merge, tidy, duplicates and stages.
// Every step has a fallback; only a meeting of which no piece could be read
// gives no plan.
namespace MeetingPlanner {

struct Result {
    QString title;
    QString summary;
    QStringList decisions;
    QStringList questions;
    QList<PlanStage> stages;
};

using Progress = std::function<void(int index, const QString &detail)>;
using Cancelled = std::function<bool()>;

QCoro::Task<std::optional<Result>> plan(QList<Turn> turns, int voices, TextModel &model, int wordLimit,
                                        Progress progress = {}, Cancelled cancelled = {});

QStringList uniqueLines(const QStringList &lines);
QList<PlanTask> mergeDuplicates(const QList<PlanTask> &tasks, const QList<QList<int>> &groups);
QString numberedTaskList(const QList<PlanTask> &tasks);

} // namespace MeetingPlanner

} // namespace dunmar
