#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

// What one command of the assistant comes back with: the screens show it,
// its closures carry the follow-up (undo, applying picked choices, picking a
// person). Built with defaults; only the fields that differ are set.
struct AssistantReply {
    enum class Kind { Done, Answer, Failed, Left, Choose };

    struct Choice {
        QString id;
        QString title;
        QString detail;
        bool preselected = false;
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    struct PersonPick {
        QString id;
        QString name;
        std::optional<QString> account;
        QString hint;
        friend bool operator==(const PersonPick &, const PersonPick &) = default;
    };

    Kind kind = Kind::Answer;
    QString icon = QStringLiteral("checkmark");
    QString title;
    QString detail;
    // Reverses what the command did; true when it did.
    std::function<bool()> undo;
    QList<Choice> choices;
    QString confirm;
    std::function<QString(const QStringList &picked)> apply;
    // Confirms the offer and waits for the outcome.
    std::function<QCoro::Task<AssistantReply>()> confirmed;
    std::optional<PersonPick> who;
    QList<PersonPick> whoOptions;
    std::function<AssistantReply(const QString &personId)> pickPerson;

    static AssistantReply make(Kind kind, QString title, QString detail = {})
    {
        AssistantReply r;
        r.kind = kind;
        r.title = std::move(title);
        r.detail = std::move(detail);
        return r;
    }
    static AssistantReply failed(QString title) { return make(Kind::Failed, std::move(title)); }
};

// What the assistant did in the last hour, repeated to the model with each
// request. Process-wide, main thread only, never stored.
class ActionMemory
{
public:
    static constexpr qsizetype entryChars = 220;
    static constexpr qint64 keepSeconds = 3600;
    static constexpr qsizetype keepEntries = 12;

    static ActionMemory &shared();

    void remember(const AssistantReply &reply, const QDateTime &now);
    // One "• " line per entry; empty when nothing was remembered.
    QString recent() const;
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QDateTime at;
        QString text;
    };
    QList<Entry> m_entries;
};

} // namespace dunmar
