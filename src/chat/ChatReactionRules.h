#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace dunmar::chatreact {

// The six reactions of the menu and the quick-reaction picker, in their order.
const QStringList &choices();

// One chip under a bubble: an emoji, how many accounts chose it, whether the user did.
struct Chip {
    QString emoji;
    int count = 0;
    bool mine = false;
    bool operator==(const Chip &) const = default;
};

// One chip per distinct emoji: more accounts first, then the order of the
// six, then other emoji in string order.
QList<Chip> chips(const QMap<QString, QString> &reactions, const QString &me);
// The same as {"emoji", "count", "mine"} maps for a view.
QVariantList chipMaps(const QList<Chip> &chips);

// One emoji as a reaction holds it: one grapheme cluster of at most 32 UTF-8 bytes.
bool isShortEmoji(const QString &text);

// A reaction map from outside with every entry that is not a room account's
// short emoji left out; `dropped` counts those.
struct Cleaned {
    QMap<QString, QString> reactions;
    int dropped = 0;
};
Cleaned clean(const QMap<QString, QString> &reactions, const QSet<QString> &accounts);

// What a choice makes of the own reaction: none when it is the own one already.
std::optional<QString> toggled(const QMap<QString, QString> &reactions, const QString &me, const QString &chosen);
// The map with the own entry set to `emoji`, or taken out without one.
QMap<QString, QString> withOwn(QMap<QString, QString> reactions, const QString &me, const std::optional<QString> &emoji);

// The quick reaction a stored setting gives: one of the six, else the heart.
QString quickReaction(const QString &stored);

} // namespace dunmar::chatreact
