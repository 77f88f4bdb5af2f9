#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace dunmar {

// What a project board is about, guessed from its icon or its title; it
// picks the props beside the board's mascot.
enum class ProjectKind { Design, Development, Marketing, Sales, Hiring, Finance, Content, General };

inline constexpr std::array<ProjectKind, 8> allProjectKinds{
    ProjectKind::Design, ProjectKind::Development, ProjectKind::Marketing, ProjectKind::Sales,
    ProjectKind::Hiring, ProjectKind::Finance,     ProjectKind::Content,   ProjectKind::General};

namespace projectkind {

QString rawName(ProjectKind kind);
// Exactly the eight raw names; anything else is no kind.
std::optional<ProjectKind> fromRaw(const QString &raw);

// Board icons that name a kind.
const QHash<QString, ProjectKind> &iconKinds();
// The ordered keyword lists, in the order the title guess tries them.
const std::array<std::pair<ProjectKind, QStringList>, 7> &titleKeywords();

// The title's words: lower-cased, "ё" folded to "е", split into runs of
// letters and digits.
QStringList titleWords(const QString &title);
// The first entry with a keyword matching a word: a keyword of more than three
// characters matches a word it begins, a shorter one only an equal word.
ProjectKind fromTitle(const QString &title);
// The icon's kind when the icon names one, else the title's guess.
ProjectKind ofBoard(const QString &icon, const QString &title);

} // namespace projectkind
} // namespace dunmar
