#include "platform/JsonListParse.h"

#include "platform/SharedWork.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstring>
#include <thread>

namespace dunmar::JsonListParse {

namespace {

constexpr qsizetype bytesPerPart = 256 * 1024;
constexpr qsizetype largestSplit = 64 * 1024 * 1024; // larger files are parsed whole
constexpr int mostParts = 8;
constexpr int mostThreads = 8;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The offset just past the opening '[' of the list, or -1.
qsizetype listStart(QByteArrayView bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && isSpace(bytes[i]))
        ++i;
    return i < bytes.size() && bytes[i] == '[' ? i + 1 : -1;
}

// The closing quote of the string whose contents start at `from`, or -1.
qsizetype stringEnd(QByteArrayView bytes, qsizetype from)
{
    const char *data = bytes.data();
    while (from < bytes.size()) {
        const void *q = std::memchr(data + from, '"', size_t(bytes.size() - from));
        if (!q)
            return -1;
        const qsizetype at = static_cast<const char *>(q) - data;
        qsizetype slashes = 0;
        while (data[at - 1 - slashes] == '\\') // the opening quote ends the run
            ++slashes;
        if (slashes % 2 == 0)
            return at;
        from = at + 1;
    }
    return -1;
}

std::optional<QJsonArray> parsePiece(const QByteArray &piece)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(piece, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return std::nullopt;
    return doc.array();
}

} // namespace

std::vector<qsizetype> cuts(QByteArrayView bytes, int parts)
{
    std::vector<qsizetype> out;
    const qsizetype start = listStart(bytes);
    if (start < 0 || parts < 2)
        return out;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    int depth = 1;
    qsizetype next = size / parts;
    for (qsizetype i = start; i < size && depth > 0; ++i) {
        switch (data[i]) {
        case '"':
            i = stringEnd(bytes, i + 1);
            if (i < 0)
                return out;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            if (depth == 1 && i >= next) {
                out.push_back(i);
                if (int(out.size()) == parts - 1)
                    return out;
                next = size / parts * qsizetype(out.size() + 1);
            }
            break;
        default:
            break;
        }
    }
    return out;
}

std::optional<QJsonArray> parse(QByteArrayView bytes, int parts)
{
    const std::vector<qsizetype> at = cuts(bytes, parts);
    if (at.empty())
        return std::nullopt;
    // Piece k holds the elements between cut k-1 and cut k, as a list.
    const int n = int(at.size()) + 1;
    const auto piece = [&](int k) {
        const qsizetype begin = k == 0 ? 0 : at[k - 1] + 1;
        const qsizetype end = k == n - 1 ? bytes.size() : at[k];
        QByteArray p;
        p.reserve(end - begin + 2);
        if (k > 0)
            p.append('[');
        p.append(bytes.sliced(begin, end - begin));
        if (k < n - 1)
            p.append(']');
        return p;
    };
    std::vector<std::optional<QJsonArray>> lists(n);
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    shareWork(n, std::min(cores, mostThreads) - 1, [&](int k) { lists[k] = parsePiece(piece(k)); });
    for (const std::optional<QJsonArray> &l : lists) {
        if (!l)
            return std::nullopt;
    }
    QJsonArray out = std::move(*lists[0]);
    for (int k = 1; k < n; ++k) {
        for (const QJsonValue &v : *lists[k])
            out.append(v);
    }
    return out;
}

int partsFor(qsizetype size)
{
    if (size > largestSplit)
        return 1;
    return int(std::clamp<qsizetype>(size / bytesPerPart, 1, mostParts));
}

} // namespace dunmar::JsonListParse
