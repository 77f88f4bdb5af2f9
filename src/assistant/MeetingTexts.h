#pragma once

#include "assistant/AskContext.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class TextModel;

// Texts about meetings: the lines before one, the model's brief, the summary
// after one and the follow-up letter.
namespace MeetingTexts {

// What the dossier says of a person, for the lines before a meeting.
struct PersonLines {
    QString lastNote;  // empty: none
    QString metWhere;  // empty: none
    QString notesLine; // the person's notes line for the model's brief
};
using FindPerson = std::function<std::optional<PersonLines>(const QString &name)>;

// Ready meetings one of whose speakers is named, or whose title shares a
// keyword with the topic, in store order; the first `limit` of them when one is given.
QList<Meeting> relatedMeetings(const QList<Meeting> &meetings, const QSet<QString> &names, const QString &topic,
                               qsizetype limit = -1);

QStringList personBriefText(const QStringList &attendees, const QString &topic, const QList<Meeting> &meetings,
                            const QList<AskContext::Assignment> &assignments, const FindPerson &findPerson,
                            const QDateTime &now);

QString summaryText(const Meeting &meeting, const QString &myName);

QString briefSystemText(bool english);
QString followUpSystemText(bool english);
QString followUpUserText(const Meeting &meeting, const QString &myName, bool english);

struct CalendarMeeting {
    QString title;
    QDateTime start;
    QStringList people;
};

QCoro::Task<std::optional<QString>> meetingBrief(TextModel *model, CalendarMeeting event, QList<Meeting> meetings,
                                                 QList<TaskItem> tasks, QList<AskContext::Assignment> assignments,
                                                 FindPerson findPerson, QDateTime now);
// The letter in the program's language, or in the one given.
QCoro::Task<std::optional<QString>> writeFollowUpEmail(TextModel *model, Meeting meeting, QString myName);
QCoro::Task<std::optional<QString>> writeFollowUpEmail(TextModel *model, Meeting meeting, QString myName, bool english);

} // namespace MeetingTexts
} // namespace dunmar
