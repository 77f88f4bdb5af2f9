#pragma once

#include "tasks/TaskItem.h"

#include <QList>
#include <QString>

#include <optional>

// Rules that turn dictated text and a model's task lines into tasks.
namespace dunmar {

// New tasks from dictated or recognised text, sentence by sentence.
QList<TaskItem> extractTasksByRules(const QString &text, const QString &sourceLabel);

struct SentenceDue {
    QString label;
    std::optional<QDateTime> day;
};
std::optional<QString> russianDueLabel(const QString &lowerSentence);
std::optional<SentenceDue> englishDueOfSentence(const QString &lowerSentence);
bool isActionSentence(const QString &sentence);
bool isEnglishActionSentence(const QString &sentence);
QString shapeTaskTitle(const QString &sentence);

// Undoes Title Case in a line a model wrote.
QString tidyTaskLine(const QString &line);
// The stem used to compare keywords.
QString stemWord(const QString &word);
bool isKeywordStopWord(const QString &word);

// Groups of 0-based positions that a model's reply names as repeats of each other.
QList<QList<int>> parseDuplicateGroups(const QString &reply, int taskCount);
// Folds each group into one task, in the place of its first member.
QList<TaskItem> mergeDuplicateTasks(const QList<QList<int>> &groups, const QList<TaskItem> &tasks);

} // namespace dunmar
