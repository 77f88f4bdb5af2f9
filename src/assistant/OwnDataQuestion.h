#pragma once

#include "assistant/AskContext.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include <qcorotask.h>

namespace dunmar {

class TextModel;

// A free question over the user's own meetings, tasks and assignments.
namespace OwnDataQuestion {

constexpr qint64 maxTokens = 900;
constexpr float temperature = 0.2f;

QString systemText(bool english);
// The history block (when there is one), the context and the question.
QString userText(const QString &context, const QString &question, const QList<std::pair<QString, QString>> &history,
                 bool english);

// Asks the model; none when it gives no text.
QCoro::Task<std::optional<AskContext::Answer>> ask(TextModel *model, QString question,
                                                   QList<std::pair<QString, QString>> history, QList<Meeting> meetings,
                                                   QList<TaskItem> tasks, QList<AskContext::Assignment> assignments,
                                                   QDateTime now);

} // namespace OwnDataQuestion
} // namespace dunmar
