#pragma once

#include <QString>

namespace dunmar {

// Names that come from others (teams, people, nicknames, files, computers,
// boards) as the program shows them.

// The name without bidi embeddings, overrides, isolates and direction marks
// (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C, and the deprecated
// U+206A–U+206F); line and paragraph breaks and other control characters
// become one space each, and the ends are trimmed.
QString cleanedName(const QString &name);

// The cleaned name between U+2068 and U+2069 (first strong isolate): its own
// direction cannot reorder the text around it. Empty when nothing is left.
QString isolatedName(const QString &name);

// A file name cleaned and isolated with its extension (after the last dot)
// kept at its right end: the stem in an isolate of its own, the whole
// left to right.
QString isolatedFileName(const QString &name);

} // namespace dunmar
