#pragma once

#include "tasks/TaskItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Rules that turn dictated text and a model's task lines into tasks.
namespace dunmar {

// What the command rules read of a sentence that asks for a reminder: what
// to do and when.
struct ReminderSentence {
    QString title;
    QDateTime at;
    bool hasTime = false;
};
using ReminderSentenceReader = std::function<std::optional<ReminderSentence>(const QString &sentence, const QDateTime &now)>;
// The reader the note rules share with the command rules, set once at start
// (before any note is read): a reminder sentence of a note is then read as a
// command reads it, one task with the one reminder at its time.
void setReminderSentenceReader(ReminderSentenceReader reader);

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
