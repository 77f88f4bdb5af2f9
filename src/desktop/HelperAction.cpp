#include "HelperAction.h"

namespace dunmar {

HelperAction HelperAction::parse(const QString &text)
{
    using K = Kind;
    static const struct {
        const char *word;
        K kind;
    } words[] = {
        {"mic", K::Mic}, {"holdStart", K::HoldStart}, {"holdEnd", K::HoldEnd}, {"dismiss", K::Dismiss},
        {"close", K::Close}, {"help", K::Help}, {"open", K::Open}, {"newshot", K::NewShot}, {"dragged", K::Dragged},
    };
    for (const auto &w : words)
        if (text == QLatin1String(w.word))
            return {w.kind, {}};
    static const struct {
        QLatin1String prefix;
        K kind;
    } prefixed[] = {
        {QLatin1String("say:"), K::Say}, {QLatin1String("choice:"), K::Choice}, {QLatin1String("totasks:"), K::ToTasks},
    };
    for (const auto &p : prefixed)
        if (text.startsWith(p.prefix)) {
            const QString rest = text.mid(p.prefix.size());
            return {p.kind, p.kind == K::Say ? rest.trimmed() : rest};
        }
    return {K::Other, {}};
}

} // namespace dunmar
