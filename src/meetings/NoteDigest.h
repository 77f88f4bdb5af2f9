#pragma once

#include "tasks/TaskItem.h"

#include <QSet>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {

class TextModel;

// Turns dictated text (a voice note, a voice message, the text of a
// screenshot) into a first-person summary and tasks through a text model.
// Every step falls back to what the earlier ones gave.
namespace NoteDigest {

struct Row {
    QString title;
    std::optional<QString> note;
    std::optional<QList<qint64>> lines;
    std::optional<QString> when;
    std::optional<qint64> priority;
    std::optional<QString> repeat;

    TaskItem taskItem(const QString &sourceLabel, const QString &sourceText, const QDateTime &now) const;
};

struct Reply {
    QString summary;
    QList<Row> tasks;
};

struct Result {
    QString summary;
    QList<TaskItem> tasks;
};

using Progress = std::function<void(int stage, const QString &label)>;
using Cancelled = std::function<bool()>;

QCoro::Task<std::optional<Result>> digest(QStringList lines, TextModel &model, QString sourceLabel,
                                          Progress progress = {}, Cancelled cancelled = {});

QList<QStringList> chunks(const QStringList &lines);
std::optional<Reply> parseReply(const QString &text);
QStringList rowSources(const QList<Row> &rows, const QStringList &lines);
QStringList clauses(const QString &line);
QSet<QString> keywords(const QString &text);
bool mentionsRestOfTasks(const QString &text);
bool isVagueDue(const QString &text);

} // namespace NoteDigest

} // namespace dunmar
