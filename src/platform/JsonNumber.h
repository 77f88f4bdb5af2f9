#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

// Header only: the model runtime (Qt Core alone) reads its numbers this way too.
namespace dunmar::json {

// The largest integer a JSON number carries exactly (2^53 - 1).
inline constexpr qint64 maxExactInteger = 9007199254740991;

// The one way a JSON number becomes an integer: none for NaN, infinities,
// fractions and anything outside [min, max]. Nothing is converted before
// the range is known to hold.
inline std::optional<qint64> toInteger(double value, qint64 min, qint64 max)
{
    // 2^63 is exact as a double; every double in [-2^63, 2^63) converts.
    constexpr double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit) || std::trunc(value) != value)
        return std::nullopt;
    const qint64 n = qint64(value);
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

} // namespace dunmar::json
