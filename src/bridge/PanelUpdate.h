#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

namespace dunmar::bridge {

// One answer button of the panel.
struct PanelChoice
{
    QString id;
    QString title;
    std::optional<bool> primary;   // absent differs from false when compared
    bool operator==(const PanelChoice &) const = default;
};

// The mascot's appearance as the program sends it.
struct PetLook
{
    QString form = QStringLiteral("capsule");
    quint32 glow = 0x9184D9;
    std::optional<quint32> eye;
    QString eyes = QStringLiteral("pill");
    std::optional<QVector<QVector<double>>> path;   // drawing commands
    std::optional<double> aspect;
    std::optional<double> eyeY;
    std::optional<QString> decor;                   // base64 picture
    std::optional<double> shapeW;
    bool operator==(const PetLook &) const = default;

    static constexpr int kMaxCommands = 256;
    static constexpr int kMaxNumbers = 16;          // numbers in one command
    static constexpr double kMaxCoordinate = 100;   // fractions of the body box
    static constexpr int kMaxDecor = 1 << 20;       // base64 characters
};

// What one update changes; every field optional, absent leaves the panel's
// value. Decoding is all or nothing.
struct PanelUpdate
{
    std::optional<QString> mood;
    std::optional<QString> heard;
    std::optional<QString> reply;
    std::optional<QList<PanelChoice>> choices;
    std::optional<PetLook> look;
    std::optional<bool> strict;

    static constexpr int kMaxBytes = 4 << 20;

    // Reads one update from UTF-8 JSON. Nothing on any fault, with `error`
    // saying which: not UTF-8, not a JSON object, a wrong type, a missing
    // required key, a look out of bounds.
    static std::optional<PanelUpdate> decode(const QByteArray &utf8, QString *error = nullptr);
    static std::optional<PanelUpdate> decode(const QString &text, QString *error = nullptr);
};

} // namespace dunmar::bridge
