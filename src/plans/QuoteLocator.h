#pragma once

#include "meetings/Meeting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace dunmar {

// Where a task was said in a meeting's recording: the words shown as its
// quote, an estimate from the quote's place in the turn, and the exact place
// found by recognising a short excerpt around the turn.
namespace quoteLocator {

struct Window {
    double start = 0;
    double end = 0;
    bool operator==(const Window &) const = default;
};

struct Segment {
    QString text;
    double start = 0;
    double end = 0;
};

// Recognises a WAV file into timed pieces; none when it cannot. Runs on the
// searching thread.
using Recogniser = std::function<std::optional<QList<Segment>>(const QString &wavPath)>;

// Counts and cuts in user-perceived characters.
qsizetype characterCount(const QString &text);
QString leftCharacters(const QString &text, qsizetype n);

QString quoteText(const PlanTask &task, const QString &turnText);
Window estimatedWindow(const PlanTask &task, const Turn &turn);
// The first and last segment carrying the quote.
std::optional<std::pair<int, int>> matchQuoteSegments(const QString &quote, const QStringList &texts);
// The recording between the two times as "quote-<UUID>.wav" in `folder`
// (0600); none for times that are not finite, negative, reversed or past the
// end, and for a file that is not a readable recording.
std::optional<QString> cutExcerpt(const QString &recording, double from, double to, const QString &folder);
// The whole search: the excerpt (turn ± 2 s) goes to `folder` and is
// deleted once recognition ended, whatever came of it. Blocking: call it off
// the main thread.
std::optional<Window> findExactPlace(const QString &quote, const QString &recording, double turnStart, double turnEnd,
                                     const Recogniser &recognise, const QString &folder);

} // namespace quoteLocator
} // namespace dunmar
