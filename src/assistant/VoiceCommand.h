#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar {

// One recognised action of the assistant, read by the phrase rules or from the
// model's answer. Only the fields of its case are set; two commands are equal
// when they have the same case and the same payload.
struct VoiceCommand {
    enum class Case {
        Meeting, CancelMeeting, RemindBeforeMeeting, Reminder, Task, Delegate, Agenda,
        Computer, Ask, Chat, CancelReminder, DeleteTask, Complete, List, Open, ProjectCard,
        Note, Record, MoveMeeting, MoveTask,
    };

    struct ClockTime {
        int hour = 0;
        int minute = 0;
        friend bool operator==(const ClockTime &, const ClockTime &) = default;
    };

    Case kind = Case::Ask;
    QString title;                      // meeting, task, projectCard
    QStringList people;                 // meeting, cancelMeeting, remindBeforeMeeting, moveMeeting
    // meeting; moveMeeting, moveTask: the start of the new day, invalid when the day stays
    QDateTime start;
    qint64 minutes = 0;                 // meeting, remindBeforeMeeting
    std::optional<qint64> remindBefore; // meeting
    std::optional<QDateTime> day;       // cancelMeeting, moveMeeting (start of day), task (due)
    std::optional<ClockTime> at;        // moveMeeting, moveTask: the new time of day; none keeps the one it had
    QString person;                     // delegate
    QString what;                       // delegate
    QDateTime from, to;                 // agenda, to exclusive
    bool meetingsOnly = false;          // agenda
    QString text;                       // the one-text cases; moveTask: the words that name the task
    QString project;                    // projectCard

    friend bool operator==(const VoiceCommand &, const VoiceCommand &) = default;

    static VoiceCommand meeting(QString title, QStringList people, QDateTime start, qint64 minutes,
                                std::optional<qint64> remindBefore = std::nullopt);
    static VoiceCommand cancelMeeting(QStringList people, std::optional<QDateTime> day);
    // The meeting with those people (on that day) to another day, another time or both.
    static VoiceCommand moveMeeting(QStringList people, std::optional<QDateTime> day, QDateTime toDay,
                                    std::optional<ClockTime> at);
    // The task those words name to another day, another time or both.
    static VoiceCommand moveTask(QString words, QDateTime toDay, std::optional<ClockTime> at);
    static VoiceCommand remindBeforeMeeting(QStringList people, qint64 minutes);
    static VoiceCommand task(QString title, std::optional<QDateTime> due);
    static VoiceCommand delegate(QString person, QString what);
    static VoiceCommand agenda(QDateTime from, QDateTime to, bool meetingsOnly);
    static VoiceCommand projectCard(QString project, QString title);
    static VoiceCommand withText(Case kind, QString text); // reminder, computer, ask, chat, …, open
    static VoiceCommand bare(Case kind);                   // note, record

    static QString caseName(Case kind);
    static std::optional<Case> caseNamed(const QString &name);
    bool hasText() const;

    // {"case": name, "payload": {...}} with ISO 8601 dates.
    QJsonObject toJson() const;
    static std::optional<VoiceCommand> fromJson(const QJsonObject &object);

    // The limit a command breaks (the reply text naming it), or none.
    std::optional<QString> limitBroken(const QDateTime &now) const;

    // --- the phrase rules -------------------------------------------------
    static QList<VoiceCommand> parse(const QString &text, const QStringList &names, const QDateTime &now);
    static std::optional<VoiceCommand> classify(const QString &text, const QStringList &names, const QDateTime &now);
    static std::optional<QList<VoiceCommand>> splitEnglishMeetings(const QString &text, const QStringList &names,
                                                                   const QDateTime &now);

    // --- extractors ---------------------------------------------------------
    static QString normalizeRussianTime(const QString &text);
    static QString normalizeEnglishTime(const QString &text);
    static QString englishOrdinal(qint64 n);
    static bool looksEnglish(const QString &text);
    static std::optional<QStringList> regexGroups(const QString &text, const QString &pattern);
    static std::optional<QString> textAfter(const QString &lowered, const QString &source, const QString &pattern);
    static QString stripDayOfMonth(const QString &text);
    static std::optional<qint64> englishLeadMinutes(const QString &lowered);
    static std::optional<qint64> russianLeadMinutes(const QString &text);
    static QString reorderReminderText(const QString &text);
    static bool asksAboutMeetingsOnly(const QString &text);
    static bool mentionsMeeting(const QString &text);
    static std::optional<ClockTime> parseClockTime(const QString &text);
    static QString describeWhen(const QString &title, std::optional<QDate> date, std::optional<ClockTime> time);

    // --- days and periods -------------------------------------------------
    static std::optional<QDateTime> explicitDay(const QString &text, const QDateTime &now);
    static VoiceCommand agendaCommand(const QString &lowered, const QString &text, const QDateTime &now);

    // --- person names -----------------------------------------------------
    struct Participants {
        QStringList names;
        QStringList spoken;
        friend bool operator==(const Participants &, const Participants &) = default;
    };
    static std::optional<QString> matchKnownName(const QString &spoken, const QStringList &known);
    static Participants englishParticipants(const QString &text, const QStringList &known);
    static Participants russianParticipants(const QString &text, const QStringList &known);
    static QString nominativeFromInstrumental(const QString &word, const QStringList &known);
    static QString nominativeFromDative(const QString &word, const QStringList &known);
    static QString russianMeetingTitle(const QStringList &names);
};

} // namespace dunmar
