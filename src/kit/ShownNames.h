#pragma once

#include <QString>

namespace dunmar {

// Names that come from others (teams, people, nicknames, files, computers,
// boards) as the program shows them.

// The name without bidi embeddings, overrides, isolates and direction marks
// (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C, and the deprecated
// U+206A–U+206F); line and paragraph breaks and other control characters
// become one space each; its own spaces stay.
QString cleanedName(const QString &name);

// Whether a cleaned name holds right-to-left letters or Arabic digits: only
// those can reorder the left-to-right text of the program around it.
bool readsRightToLeft(const QString &clean);

// The cleaned name, between U+2068 and U+2069 (first strong isolate) when it
// reads right to left, so that it cannot reorder the text around it; else as
// it is, which cannot either. Empty when nothing but spaces is left.
QString isolatedName(const QString &name);

// A file name cleaned, its extension (after the last dot) kept at its right
// end: a stem that reads right to left in an isolate of its own, the whole in
// a left-to-right isolate.
QString isolatedFileName(const QString &name);

} // namespace dunmar
