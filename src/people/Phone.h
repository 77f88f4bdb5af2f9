#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// The stored form of a phone from the contact book: decimal digits only (of
// any script, written as ASCII), a Russian number with its leading 7. Fewer
// than 10 digits give none.
std::optional<QString> normalizePhone(const QString &text);

// "+7 abc def-gh-jk" for an 11-digit number starting with 7, else "+" and the digits.
QString formatPhone(const QString &phone);

} // namespace dunmar
