#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar {

// What the people area takes of one vCard (2.1, 3.0 or 4.0).
struct VCardContact
{
    QString name;                 // N's given and family names, else FN, else ORG
    std::optional<QString> phone; // the mobile number (else the first), normalised
    std::optional<QString> email; // the first EMAIL
    QStringList phones;           // every TEL as written

    bool operator==(const VCardContact &) const = default;
};

// The cards of a file, split at BEGIN:VCARD / END:VCARD. Cards that do not
// parse are skipped; text outside the cards is ignored.
QList<QByteArray> splitVCards(const QByteArray &bytes);
// One card; none, with the reason in `why`, for a card with a NUL byte, one
// that is not UTF-8 once its 8-bit CHARSET lines are converted (it never
// reaches the parser), one the parser refuses, one whose name, phone or
// e-mail decodes to bytes that are not UTF-8, or one without all three.
std::optional<VCardContact> parseVCard(const QByteArray &card, QString *why = nullptr);
// Every card that parses; `refused` gets "карточка <n>: <reason>" for the others.
QList<VCardContact> readVCards(const QByteArray &bytes, QStringList *refused = nullptr);

} // namespace dunmar
