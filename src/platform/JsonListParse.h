#pragma once

#include <QByteArrayView>
#include <QJsonArray>

#include <optional>
#include <vector>

// A long top-level JSON list parsed in pieces on a few threads. The bytes are
// cut at top-level commas; every piece is parsed as a list of its own and the
// pieces are joined in order. Whenever a piece does not parse to a list of at
// least one element the result is none and the caller parses the bytes whole,
// so errors stay exactly those of QJsonDocument.
namespace dunmar::JsonListParse {

// Offsets of top-level commas that cut the list into about `parts` pieces of
// similar size, in order; empty when the bytes do not open a list. A string
// or escape the scan gets wrong only makes a piece fail to parse.
std::vector<qsizetype> cuts(QByteArrayView bytes, int parts);

// The list cut into `parts` pieces parsed on up to eight threads. When it gives
// a list, the list is what QJsonDocument gives for the bytes.
std::optional<QJsonArray> parse(QByteArrayView bytes, int parts);

// How many pieces are worth it for a file of `size` bytes (1: parse whole).
int partsFor(qsizetype size);

} // namespace dunmar::JsonListParse
