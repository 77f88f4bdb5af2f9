#pragma once

#include "team/Delegation.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace dunmar {

// The colour roles of the boards; the views pick each role's two palettes.
enum class BoardTone { Green, Coral, Lavender, Amber, Muted, Secondary, Accent };
// "green", "coral", …: the name the views look the colour up by.
QString boardToneName(BoardTone tone);

// How one assignment stands on the board.
struct BoardStatus {
    QString icon, word;
    BoardTone tone = BoardTone::Muted;
    double progress = 0;
    bool operator==(const BoardStatus &) const = default;
};
BoardStatus boardStatus(const Delegation &d, const QDate &today, const QTimeZone &zone);

struct BoardCounts {
    int open = 0, overdue = 0, waiting = 0, done = 0;
    bool operator==(const BoardCounts &) const = default;
};
// Open, overdue (open and due before today), waiting (open, asking for help
// or another date) and done; one assignment may be overdue and waiting.
BoardCounts boardCounts(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone);

struct BoardCounter {
    QString label;
    int count = 0;
    BoardTone tone = BoardTone::Lavender;
};
// The four tiles of both boards, left to right.
QList<BoardCounter> boardCounters(const BoardCounts &counts);

// At most three: the waiting ones, then the overdue ones, then the rest by
// nearest due date (no date last); each assignment once, at its first place.
QList<Delegation> boardTopRows(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone);

struct BoardGroup {
    QString person;
    QList<Delegation> items; // open before done, each part by due date, no date last
    int open = 0, done = 0;
};
// By the exact person text; groups with an overdue assignment first, then by
// the person text in code point order.
QList<BoardGroup> boardGroups(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone);
// The same groups with each assignment as its index into `items` (no copies).
struct BoardGroupRows {
    QString person;
    QList<qsizetype> rows;
    int open = 0, done = 0;
};
QList<BoardGroupRows> boardGroupRows(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone);
// "<open> в работе · <done> сделано".
QString boardSummary(int open, int done);

// Code point order of two texts (UTF-16 order differs past the surrogates).
bool codePointLess(const QString &a, const QString &b);

} // namespace dunmar
