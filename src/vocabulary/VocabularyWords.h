#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dunmar::vocabulary {

// Pasted or imported text cut into words: at ",;\n\t", trimmed of spaces and
// punctuation, 2 to 40 characters kept, duplicates left to the settings rule.
QStringList split(const QString &text);
// The words not yet in `against` nor earlier among themselves, ignoring case.
QStringList fresh(const QStringList &words, const QStringList &against);
// What was said on the voice card as terms: cut at ",;.!?", " и ", " and ",
// trimmed, 2 to 40 characters kept, the first letter upper-cased.
QStringList spokenTerms(const QStringList &texts);
// The running text of a listening: the finished texts, then the unfinished one.
QString liveText(const QStringList &finished, const QString &unfinished);
// "В словаре: +N <word>" for N added words.
QString addedNotice(qsizetype added);
// The word for n in the interface language ("слово", "слова", "слов").
QString wordForm(qint64 n);
// The settings row's line: "N <word>", or the invitation when empty.
QString summary(qsizetype count);
// One word a line, no line feed at the end.
QString exportText(const QStringList &vocabulary);

// The texts suggestions are read from, in order: meeting turns, task titles,
// plan task titles; only the first `kMaxTexts` count.
inline constexpr qsizetype kMaxTexts = 3000;
inline constexpr qsizetype kMaxSuggestions = 12;
// Words seen at least twice in the texts that look like names or terms,
// neither in the vocabulary nor a person's full name, most frequent first.
QStringList suggestions(const QStringList &texts, const QStringList &vocabulary, const QStringList &personNames,
                        bool english);

} // namespace dunmar::vocabulary
