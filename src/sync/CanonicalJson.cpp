#include "sync/CanonicalJson.h"

#include "platform/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace dunmar::sync {

namespace {

void writeString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '/': out.append("\\/"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (u < 0x20) {
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 15]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void writeNumber(QByteArray &out, double v)
{
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    if (v == 0)
        v = 0; // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, int(result.ptr - buffer));
}

void write(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        writeNumber(out, value.toDouble());
        break;
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out.append('[');
        bool first = true;
        for (const QJsonValue &v : value.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            write(out, v);
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        // QJsonObject keeps its keys sorted (by UTF-16 code unit).
        const QJsonObject o = value.toObject();
        out.append('{');
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            writeString(out, it.key());
            out.append(':');
            write(out, it.value());
        }
        out.append('}');
        break;
    }
    }
}

} // namespace

QByteArray canonical(const QJsonValue &value)
{
    QByteArray out;
    write(out, value);
    return out;
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    writeString(out, text);
    return out;
}

std::optional<QJsonValue> parseJson(const QByteArray &bytes, bool fragments)
{
    if (!fragments) {
        const auto doc = json::parseStrict(bytes);
        if (doc && doc->isObject())
            return QJsonValue(doc->object());
        if (doc && doc->isArray())
            return QJsonValue(doc->array());
        return std::nullopt;
    }
    // Qt reads only objects and arrays: a fragment is read as the one
    // element of an array around it.
    const auto doc = json::parseStrict('[' + bytes + ']');
    if (!doc || !doc->isArray() || doc->array().size() != 1)
        return std::nullopt;
    return doc->array().at(0);
}

std::optional<QByteArray> canonicalBytes(const QByteArray &bytes)
{
    const auto value = parseJson(bytes, true);
    if (!value)
        return std::nullopt;
    return canonical(*value);
}

QByteArray canonicalOrSame(const QByteArray &bytes)
{
    return canonicalBytes(bytes).value_or(bytes);
}

} // namespace dunmar::sync
