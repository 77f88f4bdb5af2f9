#pragma once

#include <QString>

namespace dunmar {

// One action string of the helper's panel, read apart. Only the known words
// and the three prefixed forms are told apart; anything else is Other.
struct HelperAction
{
    enum class Kind { Mic, HoldStart, HoldEnd, Say, Choice, Dismiss, Close, Help, Open, ToTasks, NewShot, Dragged, Other };
    Kind kind = Kind::Other;
    QString argument;   // the text after "say:" (trimmed), "choice:" or "totasks:"

    static HelperAction parse(const QString &text);
    bool operator==(const HelperAction &) const = default;
};

} // namespace dunmar
