#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::training {

// One anonymised exchange with the back end's model.
struct Sample {
    QString kind, system, input, output;
    QJsonObject toJson() const;
    // Exactly the four string members; anything else does not decode.
    static std::optional<Sample> fromJson(const QJsonObject &object, QString *why = nullptr);
    bool operator==(const Sample &) const = default;
};

// Lower-cased names to aliases, shared by the three texts of one sample.
struct Aliases {
    QHash<QString, QString> persons;
    QHash<QString, QString> companies;
    QString person(const QString &name);  // "Человек N"
    QString company(const QString &name); // "Компания N"
};

// The kind of an exchange from its system text ("assistant", "meeting-plan",
// "tasks", "summary", "letter", "other"); the English rules only when the
// program speaks English.
QString sampleKind(const QString &system, bool english);

// Takes out of the text what names or reaches a person: e-mail addresses,
// links, phone and long numbers (dates and clock times kept), the known names
// with their case endings and the names the tagger finds.
QString scrub(const QString &text, Aliases &aliases, const QStringList &knownNames);

} // namespace dunmar::training
