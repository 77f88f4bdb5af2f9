#pragma once

#include "people/Person.h"

#include <QString>

#include <optional>

namespace dunmar {

// What the small pieces of a dossier show: the in-app badge, the avatar's
// marks and the attached contact row. The views draw; these decide.
namespace DossierLook {

// Linked: an account that is set and not empty.
bool isLinked(const Person &person);

struct Status {
    bool linked = false;
    QString text;               // "в Дунмаре", "не в Дунмаре" (· пригласить in the full form)
    std::optional<QString> nick; // shown after "· @", verbatim
    double fontSize = 11.5;
};
// `cachedNick` is the nick of the account's cached profile card, if one is cached.
Status status(const Person &person, bool compact, const std::optional<QString> &cachedNick = std::nullopt);

struct Avatar {
    bool accountAvatar = false; // the account's own avatar (also for an empty account)
    bool dueDot = false;
    bool appBadge = false;
    QString monogram;           // for a dossier without an account
    double dotSize = 0, badgeSize = 0, badgeShift = 0, monogramFontSize = 0;
};
Avatar avatar(const Person &person, double size);

struct ContactRow {
    QString title;   // the name, or "Контакт"
    QString details; // formatted phone and e-mail joined by " · "; empty: no line
};
ContactRow contactRow(const Person::AttachedContact &contact);

} // namespace DossierLook
} // namespace dunmar
