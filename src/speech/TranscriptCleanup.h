#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// A cleaned transcript and the number of filler words taken out of it.
struct CleanedText
{
    QString text;
    int fillersRemoved = 0;
    bool operator==(const CleanedText &) const = default;
};

// The two built-in filler lists: 15 Russian, 16 English entries.
const QStringList &russianFillers();
const QStringList &englishFillers();
// The phrases by which a speaker takes back what came before in a sentence.
const QStringList &selfCorrectionPhrases();

// The full clean-up of recognised speech: fillers (when asked), taken-back
// clauses, repeated words, punctuation spacing, a final full stop and
// capitals at sentence starts.
CleanedText cleanTranscript(const QString &text, const QStringList &fillers, bool removeFillers);
// The same without punctuation spacing, full stop and capitals; the ends are
// trimmed of spaces, tabs, ",", ".", ";" and ":".
CleanedText cleanFragment(const QString &text, const QStringList &fillers, bool removeFillers);

} // namespace dunmar
