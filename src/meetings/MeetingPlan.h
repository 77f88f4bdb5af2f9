#pragma once

#include "meetings/Meeting.h"

#include <QSet>

#include <optional>

namespace dunmar {

// A model answer meant to be JSON: the text from the first "{" to the last
// "}", or none. Answers past `maxReplyBytes` are not read at all.
inline constexpr qsizetype maxReplyBytes = 1 << 20;
std::optional<QJsonObject> replyObject(const QString &answer);

// The reply records of the meeting planner and the pure conversions around them.
namespace MeetingPlan {

struct Row {
    QString title;
    std::optional<QString> detail;
    std::optional<QString> owner;
    std::optional<QString> when;
    std::optional<qint64> priority;
    std::optional<QString> quote;

    static std::optional<Row> fromJson(const QJsonValue &v);
    QJsonObject toJson() const;
    // The task the row names, or none when its title is too short.
    std::optional<PlanTask> planTask(const QString &source, const QDateTime &now) const;
};

struct Chunk {
    std::optional<QString> topic;
    QString summary;
    std::optional<QStringList> decisions;
    QList<Row> tasks;
    std::optional<QStringList> questions;

    static std::optional<Chunk> fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct Outcome {
    std::optional<QStringList> decisions;
    std::optional<QStringList> questions;

    static std::optional<Outcome> fromJson(const QJsonObject &o);
};

struct Stages {
    struct Stage {
        QString title;
        std::optional<QString> goal;
        QList<qint64> tasks;
    };
    std::optional<QString> title;
    QList<Stage> stages;

    static std::optional<Stages> fromJson(const QJsonObject &o);
    QJsonObject toJson() const;

    static QList<PlanStage> planStages(const std::optional<Stages> &reply, const QList<PlanTask> &tasks);
    static QList<PlanStage> byPriority(const QList<PlanTask> &tasks);
};

template<typename T>
std::optional<T> decodeReply(const QString &answer)
{
    const auto o = replyObject(answer);
    return o ? T::fromJson(*o) : std::nullopt;
}

QList<PlanTask> extraTasks(const QStringList &lines, const QList<PlanTask> &existing);
QStringList transcriptChunks(const QList<Turn> &turns, int wordLimit);

} // namespace MeetingPlan

QString tidySentence(const QString &text);
QSet<QString> keywordSet(const QString &text);
// The turn a task was said in, for one task; many tasks of one meeting share
// a TurnKeywordIndex (MeetingStore::turnIndex keeps one per meeting).
std::optional<qsizetype> sourceTurnIndex(const PlanTask &task, const QList<Turn> &turns);

} // namespace dunmar
