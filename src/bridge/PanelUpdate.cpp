#include "PanelUpdate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

namespace dunmar::bridge {
namespace {

struct Fail
{
    QString why;
};

bool absent(const QJsonObject &o, const char *key)
{
    const auto v = o.value(QLatin1String(key));
    return v.isUndefined() || v.isNull();
}

QString text(const QJsonObject &o, const char *key)
{
    const auto v = o.value(QLatin1String(key));
    if (!v.isString())
        throw Fail {QStringLiteral("«%1» не текст").arg(QLatin1String(key))};
    return v.toString();
}

std::optional<QString> optText(const QJsonObject &o, const char *key)
{
    if (absent(o, key))
        return std::nullopt;
    return text(o, key);
}

std::optional<bool> optBool(const QJsonObject &o, const char *key)
{
    if (absent(o, key))
        return std::nullopt;
    const auto v = o.value(QLatin1String(key));
    if (!v.isBool())
        throw Fail {QStringLiteral("«%1» не да/нет").arg(QLatin1String(key))};
    return v.toBool();
}

std::optional<double> optNumber(const QJsonObject &o, const char *key, double lo, double hi)
{
    if (absent(o, key))
        return std::nullopt;
    const auto v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < lo || v.toDouble() > hi)
        throw Fail {QStringLiteral("«%1» вне границ").arg(QLatin1String(key))};
    return v.toDouble();
}

quint32 colour(const QJsonValue &v, const char *key)
{
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > 4294967295.0 || d != std::floor(d))
        throw Fail {QStringLiteral("«%1» не цвет").arg(QLatin1String(key))};
    return quint32(d);
}

PanelChoice decodeChoice(const QJsonValue &v)
{
    if (!v.isObject())
        throw Fail {QStringLiteral("вариант не объект")};
    const auto o = v.toObject();
    return {text(o, "id"), text(o, "title"), optBool(o, "primary")};
}

PetLook decodeLook(const QJsonValue &v)
{
    if (!v.isObject())
        throw Fail {QStringLiteral("«look» не объект")};
    const auto o = v.toObject();
    PetLook l;
    l.form = text(o, "form");
    l.glow = colour(o.value(QLatin1String("glow")), "glow");
    if (!absent(o, "eye"))
        l.eye = colour(o.value(QLatin1String("eye")), "eye");
    l.eyes = text(o, "eyes");
    if (!absent(o, "path")) {
        const auto p = o.value(QLatin1String("path"));
        if (!p.isArray() || p.toArray().size() > PetLook::kMaxCommands)
            throw Fail {QStringLiteral("«path» не список или слишком длинный")};
        QVector<QVector<double>> commands;
        for (const auto &c : p.toArray()) {
            if (!c.isArray() || c.toArray().size() > PetLook::kMaxNumbers)
                throw Fail {QStringLiteral("команда «path» не список чисел")};
            QVector<double> numbers;
            for (const auto &n : c.toArray()) {
                if (!n.isDouble() || !std::isfinite(n.toDouble()) || std::abs(n.toDouble()) > PetLook::kMaxCoordinate)
                    throw Fail {QStringLiteral("число «path» вне границ")};
                numbers << n.toDouble();
            }
            commands << numbers;
        }
        l.path = commands;
    }
    l.aspect = optNumber(o, "aspect", 0.05, 20);
    l.eyeY = optNumber(o, "eyeY", -2, 2);
    l.decor = optText(o, "decor");
    if (l.decor && l.decor->size() > PetLook::kMaxDecor)
        throw Fail {QStringLiteral("«decor» слишком велик")};
    l.shapeW = optNumber(o, "shapeW", -1e6, 1e6);
    return l;
}

} // namespace

std::optional<PanelUpdate> PanelUpdate::decode(const QByteArray &utf8, QString *error)
{
    auto failed = [error](const QString &why) -> std::optional<PanelUpdate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (utf8.size() > kMaxBytes)
        return failed(QStringLiteral("слишком длинное"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString checked = decoder(utf8);
    Q_UNUSED(checked);
    if (decoder.hasError())
        return failed(QStringLiteral("не UTF-8"));
    QJsonParseError parse {};
    const auto doc = QJsonDocument::fromJson(utf8, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return failed(QStringLiteral("не объект JSON"));
    const auto o = doc.object();
    try {
        PanelUpdate u;
        u.mood = optText(o, "mood");
        u.heard = optText(o, "heard");
        u.reply = optText(o, "reply");
        if (!absent(o, "choices")) {
            const auto c = o.value(QLatin1String("choices"));
            if (!c.isArray())
                throw Fail {QStringLiteral("«choices» не список")};
            QList<PanelChoice> list;
            for (const auto &v : c.toArray())
                list << decodeChoice(v);
            u.choices = list;
        }
        if (!absent(o, "look"))
            u.look = decodeLook(o.value(QLatin1String("look")));
        u.strict = optBool(o, "strict");
        return u;
    } catch (const Fail &f) {
        return failed(f.why);
    }
}

std::optional<PanelUpdate> PanelUpdate::decode(const QString &text, QString *error)
{
    if (!text.isValidUtf16()) {
        if (error)
            *error = QStringLiteral("не UTF-8");
        return std::nullopt;
    }
    return decode(text.toUtf8(), error);
}

} // namespace dunmar::bridge
