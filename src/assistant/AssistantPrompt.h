#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

// The two texts of a model request: the system text (who the assistant is,
// the dates, what the user has, the action schema) and the user text.
namespace dunmar::AssistantPrompt {

struct UpcomingEvent {
    QString title;
    QDateTime start;
    bool allDay = false;
    QStringList people;
};

struct SummaryData {
    struct Reminder { QString title; std::optional<QDateTime> due; };
    struct Task { QString title; QString dueLabel; };
    struct Assignment { QString person; QString title; std::optional<QString> state; bool overdue = false; };
    struct Project { QString name; QStringList columns; QList<std::pair<int, QString>> cards; };
    struct MeetingRecord { QString title; QDateTime createdAt; int openQuestions = 0; };

    QList<Reminder> reminders;     // open, in stored order
    QList<Task> tasks;             // open, in stored order
    QList<Assignment> assignments; // open
    QList<Project> projects;       // active
    QList<MeetingRecord> meetings; // ready ones, in the store's order
    bool liteDownloaded = false;
    std::optional<QString> team;
};

// Dossier names, then the team's (not mine), then the frequent assignees.
QStringList knownNames(const QStringList &dossier, const QList<std::pair<QString, bool>> &members,
                       const QStringList &frequent);

QString twoWeekCalendar(const QDateTime &now, bool english);
QString upcomingMeetingLine(const UpcomingEvent &event, const QTimeZone &zone, bool english);
// Events from the start of today to 30 days on, all-day ones left out, the first 25.
QStringList upcomingMeetingLines(const QList<UpcomingEvent> &events, const QDateTime &now, bool english);
QString appStateSummary(const SummaryData &data, const QDateTime &now, bool english);

QString systemText(const QDateTime &now, const QStringList &knownNames, const QString &summary,
                   const QStringList &upcomingLines, bool english);
QString userText(const QString &request, const QList<std::pair<QString, QString>> &conversation,
                 const QString &recentActions, bool english);

// The fixed pieces, for tests of what a model is sent.
QString fixedIntro(bool english);
QString fixedAppDescription(bool english);
QString fixedSchema(bool english);

} // namespace dunmar::AssistantPrompt
