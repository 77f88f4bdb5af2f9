#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace dunmar {

// One button under the helper's reply.
struct HelperChoice
{
    QString id;
    QString title;
    bool primary = false;
    bool operator==(const HelperChoice &) const = default;
};

// What the helper's panel shows. Every update the bridge gets carries all of
// it: "mood", "heard", "reply", "look", "strict", "choices".
struct HelperPanelState
{
    QString mood = QStringLiteral("idle");
    QString heard;
    QString reply;
    QList<HelperChoice> choices;

    // "listening", "thinking", "recording": no delayed settle or hide overwrites them.
    static bool busy(const QString &mood);
    bool busy() const { return busy(mood); }

    // Compact UTF-8 JSON; empty when it cannot be written.
    QByteArray toJson(const QJsonObject &look, bool strict) const;
};

// The look sent when the mascot's own cannot be had.
QJsonObject plainPanelLook();

} // namespace dunmar
