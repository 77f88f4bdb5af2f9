#pragma once

#include <QByteArrayView>
#include <QJsonDocument>
#include <QString>

#include <optional>

// The one strictness of JSON text from outside, whichever parser reads it
// (Qt's, or simdjson's for the meeting files):
// - RFC 8259 text in UTF-8: no byte order mark, whitespace only space, tab,
//   line feed and carriage return, nothing after the value;
// - inside strings no raw control character (U+0000 to U+001F), only the
//   escapes \" \\ \/ \b \f \n \r \t and \uXXXX, and \u surrogates only as
//   a high one followed by a low one;
// - at most maxDepth arrays and objects inside one another;
// - a number is an integer in [-2^63, 2^64 - 1] written without fraction or
//   exponent, zero, or a finite double of normal magnitude (past ±1.8e308 or
//   below 2.2e-308 it is refused, not rounded to infinity or 0); a whole
//   number past 64 bits is such a double, as Qt writes large doubles.
namespace dunmar::json {

inline constexpr int maxDepth = 512;

// Why the bytes break the rule, or none when they keep it.
std::optional<QString> strictTextError(QByteArrayView bytes);

// Qt's reading of text that keeps the rule (an object or an array); none,
// with the reason in `why`, for anything else.
std::optional<QJsonDocument> parseStrict(QByteArrayView bytes, QString *why = nullptr);

} // namespace dunmar::json
