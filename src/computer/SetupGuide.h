#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace dunmar::computer {

// The agent programs the guide offers, in the order of its chips.
QStringList agentIds();
// The agent a stored value stands for: one of the ids, else "claude".
QString knownAgent(const QString &stored);
QString agentChipLabel(const QString &id);
// "Codex", "ваша программа" or "Claude".
QString agentShortName(const QString &agent);
QString paymentNote(const QString &agent);

// What the key button reads: a first key, or a new one that replaces the old.
QString keyButtonLabel(bool adding, qsizetype computerCount, const QString &selectedName);
// The computer and the add flag the key request carries.
struct KeyRequest {
    std::optional<QString> computerId;
    bool add = false;
};
KeyRequest keyRequest(bool adding, qsizetype computerCount, const std::optional<QString> &selectedId);

// The install commands; none of them pipes a download into a shell or runs
// a file from a shared folder.
QString nodeCommand();
QString codexCommand();
QString claudeCommand();
QString folderCommand();

// One line of the setup card, top to bottom.
struct GuideRow {
    enum class Kind { Caption, Step, Command, Chips, OwnProgram, LoginHelp, EditsSwitch, KeyButton, SaveFile, Warning, Payment };
    Kind kind = Kind::Step;
    int number = 0;     // Step
    QString text;       // Caption, Step (inline Markdown), KeyButton, SaveFile, Warning, Payment, OwnProgram's hint
    QString command;    // Command
    bool secret = false;
    QString note;       // Command
    QStringList lines;  // LoginHelp (inline Markdown)

    // Stays the same while the row is the same line of the card, whatever it reads.
    QString key() const;
    QVariantMap toMap() const;
    bool operator==(const GuideRow &) const = default;
};

struct GuideInput {
    QString agent;     // as stored
    QString own;       // the own program
    bool edits = false;
    bool adding = false;
    qsizetype computerCount = 0;
    QString selectedName;
    std::optional<QString> freshKey;
    std::optional<QByteArray> agentKey;
    bool offline = false; // the chosen computer's agent connected before and is not online now
};

// The rows of the card for this state. The connect command shows only for a
// fresh key that is fit to go into a shell command; otherwise the key button.
QList<GuideRow> guideRows(const GuideInput &in);

} // namespace dunmar::computer
