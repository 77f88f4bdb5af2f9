#include "platform/nn/Tokenizer.h"

#include "platform/JsonNumber.h"
#include "platform/nn/Error.h"

#include <QChar>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <limits>

namespace dunmar::nn {

namespace {

[[noreturn]] void fail(const std::string &label, const std::string &why)
{
    throw Error(label + ": " + why);
}

// A token id: a whole number from 0 to 2^24.
std::optional<int> tokenId(const QJsonValue &v)
{
    const auto id = v.isDouble() ? json::toInteger(v.toDouble(), 0, 1 << 24) : std::nullopt;
    return id ? std::optional(int(*id)) : std::nullopt;
}

// ---- UTF-8 -----------------------------------------------------------------

std::u32string toUtf32(const std::string &s)
{
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xfffd;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = char32_t(((c & 0x1f) << 6) | (s[i + 1] & 0x3f));
            len = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = char32_t(((c & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f));
            len = 3;
        } else if ((c >> 3) == 30 && i + 3 < s.size()) {
            cp = char32_t(((c & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) | (s[i + 3] & 0x3f));
            len = 4;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

std::string toUtf8(const std::u32string &s, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        appendUtf8(out, s[i]);
    return out;
}

// Replaces every invalid UTF-8 sequence with U+FFFD.
std::string sanitizeUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdString();
}

// ---- character classes -------------------------------------------------------

bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return QChar::isLetter(c);
}

bool isNumber(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return QChar::isNumber(c);
}

bool isSpace(char32_t c)
{
    switch (c) {
    case '\t': case '\n': case 0x0b: case 0x0c: case '\r': case ' ': case 0x85: case 0xa0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200a;
    }
}

bool isNewline(char32_t c)
{
    return c == '\r' || c == '\n';
}

// ---- the byte-level alphabet --------------------------------------------------

struct ByteAlphabet
{
    char32_t toChar[256];
    std::unordered_map<char32_t, int> toByte;
    ByteAlphabet()
    {
        int n = 0;
        for (int b = 0; b < 256; ++b) {
            const bool printable = (b >= '!' && b <= '~') || (b >= 0xa1 && b <= 0xac) || (b >= 0xae && b <= 0xff);
            toChar[b] = printable ? char32_t(b) : char32_t(256 + n++);
            toByte[toChar[b]] = b;
        }
    }
};

const ByteAlphabet &byteAlphabet()
{
    static const ByteAlphabet a;
    return a;
}

} // namespace

// ---- the Qwen split pattern, by hand -------------------------------------------
//
// (?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+
// The alternatives are tried in order at each position; the first that matches wins.

namespace {

std::size_t matchQwen(const std::u32string &s, std::size_t i)
{
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) -> char32_t { return k < n ? s[k] : 0; };
    auto lower = [](char32_t c) { return c < 0x80 ? (c | 0x20) : c; };
    // 1. contractions
    if (s[i] == '\'' && i + 1 < n) {
        const char32_t a = lower(at(i + 1)), b = lower(at(i + 2));
        if ((a == 'r' && b == 'e') || (a == 'v' && b == 'e') || (a == 'l' && b == 'l'))
            return 3;
        if (a == 's' || a == 't' || a == 'm' || a == 'd')
            return 2;
    }
    // 2. an optional non-letter, non-number, non-newline, then letters
    {
        std::size_t k = i;
        const char32_t c = s[i];
        if (!isNewline(c) && !isLetter(c) && !isNumber(c) && isLetter(at(i + 1)))
            ++k;
        if (k < n && isLetter(s[k])) {
            while (k < n && isLetter(s[k]))
                ++k;
            return k - i;
        }
    }
    // 3. one number
    if (isNumber(s[i]))
        return 1;
    // 4. an optional space, symbols, then newlines
    {
        std::size_t k = i;
        auto symbol = [&](char32_t c) { return c != 0 && !isSpace(c) && !isLetter(c) && !isNumber(c); };
        if (s[k] == ' ' && symbol(at(k + 1)))
            ++k;
        if (k < n && symbol(s[k])) {
            while (k < n && symbol(s[k]))
                ++k;
            while (k < n && isNewline(s[k]))
                ++k;
            return k - i;
        }
    }
    // The run of white space here.
    std::size_t end = i;
    while (end < n && isSpace(s[end]))
        ++end;
    if (end == i)
        return 1; // not reached: every character falls in one class above
    // 5. white space ending in a newline (the longest such prefix)
    for (std::size_t k = end; k > i; --k)
        if (isNewline(s[k - 1]))
            return k - i;
    // 6. white space not followed by a non-space
    if (end == n)
        return end - i;
    if (end - i >= 2)
        return end - i - 1;
    // 7. white space
    return end - i;
}

// The GPT-2 pattern of byte-level tokenisers that split by themselves:
// 's|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+
std::size_t matchGpt2(const std::u32string &s, std::size_t i)
{
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) -> char32_t { return k < n ? s[k] : 0; };
    if (s[i] == '\'' && i + 1 < n) {
        const char32_t a = at(i + 1), b = at(i + 2);
        if ((a == 'r' && b == 'e') || (a == 'v' && b == 'e') || (a == 'l' && b == 'l'))
            return 3;
        if (a == 's' || a == 't' || a == 'm' || a == 'd')
            return 2;
    }
    auto symbol = [&](char32_t c) { return c != 0 && !isSpace(c) && !isLetter(c) && !isNumber(c); };
    const std::size_t k0 = (s[i] == ' ' && i + 1 < n && !isSpace(s[i + 1])) ? i + 1 : i;
    for (auto cls : {0, 1, 2}) {
        auto in = [&](char32_t c) { return cls == 0 ? isLetter(c) : cls == 1 ? isNumber(c) : symbol(c); };
        if (k0 < n && in(s[k0])) {
            std::size_t k = k0;
            while (k < n && in(s[k]))
                ++k;
            return k - i;
        }
    }
    std::size_t end = i;
    while (end < n && isSpace(s[end]))
        ++end;
    if (end == i)
        return 1;
    if (end == n || end - i < 2)
        return end - i;
    return end - i - 1;
}

} // namespace

std::vector<std::string> Tokenizer::splitGpt2(const std::string &text)
{
    const std::u32string s = toUtf32(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = matchGpt2(s, i);
        out.push_back(toUtf8(s, i, i + len));
        i += len;
    }
    return out;
}

std::vector<std::string> Tokenizer::splitQwen(const std::string &text)
{
    const std::u32string s = toUtf32(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = matchQwen(s, i);
        out.push_back(toUtf8(s, i, i + len));
        i += len;
    }
    return out;
}

std::vector<std::string> Tokenizer::splitDigits(const std::string &text, bool individually)
{
    const std::u32string u = toUtf32(text);
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (!isNumber(u[i]))
            continue;
        std::size_t end = i + 1;
        if (!individually)
            while (end < u.size() && isNumber(u[end]))
                ++end;
        if (i > start)
            out.push_back(toUtf8(u, start, i));
        out.push_back(toUtf8(u, i, end));
        start = end;
        i = end - 1;
    }
    if (start < u.size())
        out.push_back(toUtf8(u, start, u.size()));
    return out;
}

// ---- pipeline -----------------------------------------------------------------

struct Tokenizer::Impl
{
    enum class Norm { NFC, NFKC, Prepend, Replace, Lowercase };
    struct NormStep { Norm kind; std::string a, b; };
    enum class Pre { QwenSplit, Gpt2Split, ByteLevel, Metaspace, WhitespaceSplit, Digits, DigitRuns };
    struct PreStep { Pre kind; std::string replacement; bool prependFirst = false; bool prependAlways = false; bool split = true; };
    enum class Dec { ByteLevel, Replace, ByteFallback, Fuse, Strip, Metaspace };
    struct DecStep { Dec kind; std::string a, b; int start = 0, stop = 0; };

    std::vector<NormStep> norms;
    std::vector<PreStep> pres;
    std::vector<DecStep> decs;
    bool byteLevel = false;
    bool byteFallback = false;
    int unk = -1;
    int byteTokens[256];
    bool ignoreMerges = false;
    std::string label; // the file, for errors
};

Tokenizer::~Tokenizer() = default;

std::unique_ptr<Tokenizer> Tokenizer::fromFile(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.exists())
        fail(path, "missing");
    if (!f.open(QIODevice::ReadOnly))
        fail(path, "cannot be read");
    if (f.size() > (256 << 20))
        fail(path, "larger than 256 MiB");
    return fromJson(f.readAll().toStdString(), path);
}

std::unique_ptr<Tokenizer> Tokenizer::fromJson(const std::string &json, const std::string &label)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        fail(label, "not a JSON object (" + err.errorString().toStdString() + ")");
    const QJsonObject root = doc.object();
    std::unique_ptr<Tokenizer> t(new Tokenizer);
    t->m_impl = std::make_unique<Impl>();
    Impl &im = *t->m_impl;
    im.label = label;

    const QJsonObject model = root.value(QLatin1String("model")).toObject();
    if (model.value(QLatin1String("type")).toString() != QLatin1String("BPE"))
        fail(label, "model type \"" + model.value(QLatin1String("type")).toString().toStdString() + "\" is not BPE");
    const QJsonObject vocab = model.value(QLatin1String("vocab")).toObject();
    if (vocab.isEmpty())
        fail(label, "the BPE vocabulary is empty");
    int maxId = -1;
    for (auto it = vocab.begin(); it != vocab.end(); ++it) {
        const auto id = tokenId(it.value());
        if (!id)
            fail(label, "vocabulary id of \"" + it.key().toStdString() + "\" is not valid");
        maxId = std::max(maxId, *id);
    }
    const QJsonArray added = root.value(QLatin1String("added_tokens")).toArray();
    for (const QJsonValue &a : added)
        maxId = std::max(maxId, tokenId(a.toObject().value(QLatin1String("id"))).value_or(-1));
    // Ids are dense in every real vocabulary; a far-off one is damage, not a reason to allocate.
    if (maxId >= 2 * int(vocab.size() + added.size()) + 1024)
        fail(label, "token id " + std::to_string(maxId) + " lies far beyond the vocabulary");
    t->m_pieces.assign(std::size_t(maxId + 1), std::string());
    t->m_special.assign(std::size_t(maxId + 1), false);
    for (auto it = vocab.begin(); it != vocab.end(); ++it) {
        const std::string piece = it.key().toStdString();
        const int id = *tokenId(it.value());
        t->m_pieces[std::size_t(id)] = piece;
        t->m_vocab[piece] = id;
    }
    for (const QJsonValue &v : added) {
        const QJsonObject a = v.toObject();
        Added x;
        x.content = a.value(QLatin1String("content")).toString().toStdString();
        x.id = tokenId(a.value(QLatin1String("id"))).value_or(-1);
        if (x.id < 0 || x.content.empty())
            fail(label, "an added token has no id or content");
        x.special = a.value(QLatin1String("special")).toBool();
        x.lstrip = a.value(QLatin1String("lstrip")).toBool();
        x.rstrip = a.value(QLatin1String("rstrip")).toBool();
        x.normalized = a.value(QLatin1String("normalized")).toBool();
        t->m_pieces[std::size_t(x.id)] = x.content;
        t->m_special[std::size_t(x.id)] = x.special;
        t->m_vocab[x.content] = x.id;
        t->m_added.push_back(x);
    }
    // In byte order, for the longest match at a place (addedAt); of two with
    // the same content the first listed.
    std::stable_sort(t->m_added.begin(), t->m_added.end(), [](const Added &a, const Added &b) { return a.content < b.content; });
    for (const Added &a : t->m_added)
        t->m_addedFirst[static_cast<unsigned char>(a.content[0])] = true;

    int rank = 0;
    for (const QJsonValue &m : model.value(QLatin1String("merges")).toArray()) {
        std::string a, b;
        if (m.isString()) {
            const std::string s = m.toString().toStdString();
            const std::size_t sp = s.find(' ', 1);
            if (sp == std::string::npos)
                fail(label, "merge \"" + s + "\" has no space");
            a = s.substr(0, sp);
            b = s.substr(sp + 1);
        } else if (m.isArray() && m.toArray().size() == 2) {
            a = m.toArray()[0].toString().toStdString();
            b = m.toArray()[1].toString().toStdString();
        } else {
            fail(label, "a merge is neither \"a b\" nor [a, b]");
        }
        const int ia = t->idOf(a), ib = t->idOf(b), im2 = t->idOf(a + b);
        if (ia < 0 || ib < 0 || im2 < 0)
            fail(label, "merge \"" + a + " " + b + "\" names a token outside the vocabulary");
        t->m_merges.emplace((std::uint64_t(std::uint32_t(ia)) << 32) | std::uint32_t(ib), std::make_pair(rank++, im2));
    }
    im.byteFallback = model.value(QLatin1String("byte_fallback")).toBool();
    im.ignoreMerges = model.value(QLatin1String("ignore_merges")).toBool();
    if (model.value(QLatin1String("unk_token")).isString())
        im.unk = t->idOf(model.value(QLatin1String("unk_token")).toString().toStdString());
    for (int b = 0; b < 256; ++b) {
        char name[8];
        std::snprintf(name, sizeof name, "<0x%02X>", b);
        im.byteTokens[b] = t->idOf(name);
        if (im.byteFallback && im.byteTokens[b] < 0)
            fail(label, std::string("byte fallback without the token ") + name);
    }

    // Normaliser.
    std::function<void(const QJsonValue &)> readNorm = [&](const QJsonValue &v) {
        if (v.isNull() || v.isUndefined())
            return;
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("Sequence")) {
            for (const QJsonValue &x : o.value(QLatin1String("normalizers")).toArray())
                readNorm(x);
        } else if (type == QLatin1String("NFC")) {
            im.norms.push_back({Impl::Norm::NFC, {}, {}});
        } else if (type == QLatin1String("NFKC")) {
            im.norms.push_back({Impl::Norm::NFKC, {}, {}});
        } else if (type == QLatin1String("Lowercase")) {
            im.norms.push_back({Impl::Norm::Lowercase, {}, {}});
        } else if (type == QLatin1String("Prepend")) {
            im.norms.push_back({Impl::Norm::Prepend, o.value(QLatin1String("prepend")).toString().toStdString(), {}});
        } else if (type == QLatin1String("Replace")) {
            const QJsonObject pattern = o.value(QLatin1String("pattern")).toObject();
            if (!pattern.contains(QLatin1String("String")))
                fail(label, "normalizer Replace with a regular expression is not supported");
            im.norms.push_back({Impl::Norm::Replace, pattern.value(QLatin1String("String")).toString().toStdString(),
                                o.value(QLatin1String("content")).toString().toStdString()});
        } else {
            fail(label, "normalizer \"" + type.toStdString() + "\" is not supported");
        }
    };
    readNorm(root.value(QLatin1String("normalizer")));

    static const QString kQwenPattern = QStringLiteral(
        "(?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\\r\\n\\p{L}\\p{N}]?\\p{L}+|\\p{N}| ?[^\\s\\p{L}\\p{N}]+[\\r\\n]*|\\s*[\\r\\n]+|\\s+(?!\\S)|\\s+");
    std::function<void(const QJsonValue &)> readPre = [&](const QJsonValue &v) {
        if (v.isNull() || v.isUndefined())
            return;
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("Sequence")) {
            for (const QJsonValue &x : o.value(QLatin1String("pretokenizers")).toArray())
                readPre(x);
        } else if (type == QLatin1String("Split")) {
            const QString pattern = o.value(QLatin1String("pattern")).toObject().value(QLatin1String("Regex")).toString();
            if (pattern != kQwenPattern || o.value(QLatin1String("behavior")).toString() != QLatin1String("Isolated")
                || o.value(QLatin1String("invert")).toBool())
                fail(label, "pre-tokenizer split pattern is not one this tokeniser knows");
            im.pres.push_back({Impl::Pre::QwenSplit, {}});
        } else if (type == QLatin1String("ByteLevel")) {
            if (o.value(QLatin1String("add_prefix_space")).toBool())
                fail(label, "byte-level add_prefix_space is not supported");
            if (o.value(QLatin1String("use_regex")).toBool(true))
                im.pres.push_back({Impl::Pre::Gpt2Split, {}});
            im.pres.push_back({Impl::Pre::ByteLevel, {}});
            im.byteLevel = true;
        } else if (type == QLatin1String("Digits")) {
            im.pres.push_back({o.value(QLatin1String("individual_digits")).toBool() ? Impl::Pre::Digits : Impl::Pre::DigitRuns, {}});
        } else if (type == QLatin1String("Metaspace")) {
            Impl::PreStep p{Impl::Pre::Metaspace, o.value(QLatin1String("replacement")).toString().toStdString()};
            const QString scheme = o.value(QLatin1String("prepend_scheme")).toString(
                o.value(QLatin1String("add_prefix_space")).toBool(true) ? QStringLiteral("always") : QStringLiteral("never"));
            p.prependAlways = scheme == QLatin1String("always");
            p.prependFirst = scheme == QLatin1String("first");
            p.split = o.value(QLatin1String("split")).toBool(true);
            im.pres.push_back(p);
        } else {
            fail(label, "pre-tokenizer \"" + type.toStdString() + "\" is not supported");
        }
    };
    readPre(root.value(QLatin1String("pre_tokenizer")));

    std::function<void(const QJsonValue &)> readDec = [&](const QJsonValue &v) {
        if (v.isNull() || v.isUndefined())
            return;
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("Sequence")) {
            for (const QJsonValue &x : o.value(QLatin1String("decoders")).toArray())
                readDec(x);
        } else if (type == QLatin1String("ByteLevel")) {
            im.decs.push_back({Impl::Dec::ByteLevel, {}, {}});
        } else if (type == QLatin1String("ByteFallback")) {
            im.decs.push_back({Impl::Dec::ByteFallback, {}, {}});
        } else if (type == QLatin1String("Fuse")) {
            im.decs.push_back({Impl::Dec::Fuse, {}, {}});
        } else if (type == QLatin1String("Replace")) {
            im.decs.push_back({Impl::Dec::Replace, o.value(QLatin1String("pattern")).toObject().value(QLatin1String("String")).toString().toStdString(),
                               o.value(QLatin1String("content")).toString().toStdString()});
        } else if (type == QLatin1String("Strip")) {
            Impl::DecStep d{Impl::Dec::Strip, o.value(QLatin1String("content")).toString().toStdString(), {}};
            d.start = int(json::toInteger(o.value(QLatin1String("start")).toDouble(), 0, 1 << 16).value_or(0));
            d.stop = int(json::toInteger(o.value(QLatin1String("stop")).toDouble(), 0, 1 << 16).value_or(0));
            im.decs.push_back(d);
        } else if (type == QLatin1String("Metaspace")) {
            im.decs.push_back({Impl::Dec::Metaspace, o.value(QLatin1String("replacement")).toString().toStdString(), {}});
        } else {
            fail(label, "decoder \"" + type.toStdString() + "\" is not supported");
        }
    };
    readDec(root.value(QLatin1String("decoder")));
    return t;
}

int Tokenizer::idOf(const std::string &token) const
{
    auto it = m_vocab.find(token);
    return it == m_vocab.end() ? -1 : it->second;
}

bool Tokenizer::isSpecial(int id) const
{
    return id >= 0 && id < int(m_special.size()) && m_special[std::size_t(id)];
}

bool Tokenizer::bpe(const std::string &word, std::vector<int> &out, const std::atomic<bool> *cancel) const
{
    auto cached = m_cache.find(word);
    if (cached != m_cache.end()) {
        out.insert(out.end(), cached->second.begin(), cached->second.end());
        return true;
    }
    std::vector<int> symbols;
    const Impl &im = *m_impl;
    if (im.ignoreMerges) {
        const int whole = idOf(word);
        if (whole >= 0) {
            out.push_back(whole);
            return true;
        }
    }
    const std::u32string chars = toUtf32(word);
    for (char32_t c : chars) {
        std::string piece;
        appendUtf8(piece, c);
        const int id = idOf(piece);
        if (id >= 0) {
            symbols.push_back(id);
        } else if (im.byteFallback) {
            for (unsigned char b : piece)
                symbols.push_back(im.byteTokens[b]);
        } else if (im.unk >= 0) {
            symbols.push_back(im.unk);
        }
    }
    // Merge the lowest-ranked neighbouring pair, leftmost first, until none is
    // left. The symbols form a linked list (a merge keeps the left one, so the
    // places stay in text order); the pairs wait in a heap by rank, then place.
    // A pair whose symbols changed since it was queued is passed over.
    struct Pair { int rank, left, right, leftId, rightId, merged; };
    const auto later = [](const Pair &a, const Pair &b) { return a.rank != b.rank ? a.rank > b.rank : a.left > b.left; };
    std::vector<Pair> heap;
    const int n = int(symbols.size());
    std::vector<int> next(symbols.size()), prev(symbols.size());
    for (int i = 0; i < n; ++i) {
        next[std::size_t(i)] = i + 1 < n ? i + 1 : -1;
        prev[std::size_t(i)] = i - 1;
    }
    const auto offer = [&](int left, int right) {
        if (left < 0 || right < 0)
            return;
        const int a = symbols[std::size_t(left)], b = symbols[std::size_t(right)];
        const auto it = m_merges.find((std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b));
        if (it == m_merges.end())
            return;
        heap.push_back({it->second.first, left, right, a, b, it->second.second});
        std::push_heap(heap.begin(), heap.end(), later);
    };
    heap.reserve(std::size_t(n));
    for (int i = 0; i + 1 < n; ++i)
        offer(i, i + 1);
    constexpr int kMergesBetweenPolls = 4096;
    int untilPoll = kMergesBetweenPolls;
    while (!heap.empty()) {
        if (--untilPoll == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return false;
            untilPoll = kMergesBetweenPolls;
        }
        std::pop_heap(heap.begin(), heap.end(), later);
        const Pair p = heap.back();
        heap.pop_back();
        if (symbols[std::size_t(p.left)] != p.leftId || next[std::size_t(p.left)] != p.right
            || symbols[std::size_t(p.right)] != p.rightId)
            continue;
        symbols[std::size_t(p.left)] = p.merged;
        symbols[std::size_t(p.right)] = -1; // gone: no queued pair names it any more
        const int after = next[std::size_t(p.right)];
        next[std::size_t(p.left)] = after;
        if (after >= 0)
            prev[std::size_t(after)] = p.left;
        offer(prev[std::size_t(p.left)], p.left);
        offer(p.left, after);
    }
    std::vector<int> merged;
    for (int i = n > 0 ? 0 : -1; i >= 0; i = next[std::size_t(i)])
        merged.push_back(symbols[std::size_t(i)]);
    if (m_cache.size() < 100000)
        m_cache.emplace(word, merged);
    out.insert(out.end(), merged.begin(), merged.end());
    return true;
}

// What the normalisers and pre-tokenisers may still make of the text being
// encoded: the words of the chunks before count against it.
struct Tokenizer::Budget
{
    std::size_t limit;
    std::size_t made = 0; // bytes of the words of earlier chunks
    const std::string &label;

    void check(std::size_t bytes, const char *step) const
    {
        if (bytes > limit - std::min(made, limit))
            throw TokenizerError(label + ": its " + step + " makes a text more than "
                                 + std::to_string(kMaxGrowth) + " times as long");
    }
};

namespace {

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

constexpr std::size_t kStepsBetweenPolls = 4096;

} // namespace

Tokenizer::Encoding::Stop Tokenizer::encodeChunk(const std::string &input, std::vector<int> &out, std::size_t maxTokens,
                                                  const std::atomic<bool> *cancel, Budget &budget) const
{
    const Impl &im = *m_impl;
    std::string text = input;
    for (const auto &n : im.norms) {
        if (cancelled(cancel))
            return Encoding::Stop::Cancelled;
        switch (n.kind) {
        case Impl::Norm::NFC:
            text = QString::fromStdString(text).normalized(QString::NormalizationForm_C).toStdString();
            break;
        case Impl::Norm::NFKC:
            text = QString::fromStdString(text).normalized(QString::NormalizationForm_KC).toStdString();
            break;
        case Impl::Norm::Lowercase:
            text = QString::fromStdString(text).toLower().toStdString();
            break;
        case Impl::Norm::Prepend:
            if (!text.empty()) {
                budget.check(text.size() + n.a.size(), "normalizer");
                text = n.a + text;
            }
            break;
        case Impl::Norm::Replace: {
            std::string r;
            for (std::size_t i = 0; i < text.size();) {
                if (!n.a.empty() && text.compare(i, n.a.size(), n.a) == 0) {
                    budget.check(r.size() + n.b.size(), "normalizer");
                    r += n.b;
                    i += n.a.size();
                } else {
                    r += text[i++];
                }
            }
            text = r;
            break;
        }
        }
        budget.check(text.size(), "normalizer");
    }
    std::vector<std::string> words{text};
    for (const auto &p : im.pres) {
        if (cancelled(cancel))
            return Encoding::Stop::Cancelled;
        std::vector<std::string> next;
        std::size_t made = 0;
        const auto keep = [&](std::string piece) {
            made += piece.size();
            budget.check(made, "pre-tokenizer");
            next.push_back(std::move(piece));
        };
        std::size_t untilPoll = kStepsBetweenPolls;
        for (const auto &w : words) {
            if (--untilPoll == 0) {
                if (cancelled(cancel))
                    return Encoding::Stop::Cancelled;
                untilPoll = kStepsBetweenPolls;
            }
            switch (p.kind) {
            case Impl::Pre::QwenSplit:
                for (auto &piece : splitQwen(w))
                    keep(std::move(piece));
                break;
            case Impl::Pre::Gpt2Split:
                for (auto &piece : splitGpt2(w))
                    keep(std::move(piece));
                break;
            case Impl::Pre::ByteLevel: {
                std::string mapped;
                for (unsigned char b : w)
                    appendUtf8(mapped, byteAlphabet().toChar[b]);
                keep(std::move(mapped));
                break;
            }
            case Impl::Pre::Metaspace: {
                std::string r;
                for (char c : w) {
                    if (c == ' ') {
                        budget.check(made + r.size() + p.replacement.size(), "pre-tokenizer");
                        r += p.replacement;
                    } else {
                        r += c;
                    }
                }
                if ((p.prependAlways || (p.prependFirst && next.empty() && &w == &words.front()))
                    && r.compare(0, p.replacement.size(), p.replacement) != 0) {
                    budget.check(made + r.size() + p.replacement.size(), "pre-tokenizer");
                    r = p.replacement + r;
                }
                if (!p.split) {
                    keep(std::move(r));
                    break;
                }
                // Split before each replacement character, keeping it with the word after it.
                std::size_t start = 0;
                for (std::size_t i = p.replacement.size(); i <= r.size(); ++i) {
                    if (i == r.size() || r.compare(i, p.replacement.size(), p.replacement) == 0) {
                        if (i > start)
                            keep(r.substr(start, i - start));
                        start = i;
                    }
                }
                break;
            }
            case Impl::Pre::WhitespaceSplit:
                keep(w);
                break;
            case Impl::Pre::Digits:
            case Impl::Pre::DigitRuns:
                for (auto &piece : splitDigits(w, p.kind == Impl::Pre::Digits))
                    keep(std::move(piece));
                break;
            }
        }
        words.swap(next);
    }
    for (const auto &w : words)
        budget.made += w.size();
    for (const auto &w : words) {
        if (cancelled(cancel))
            return Encoding::Stop::Cancelled;
        if (!w.empty() && !bpe(w, out, cancel))
            return Encoding::Stop::Cancelled;
        if (out.size() > maxTokens)
            return Encoding::Stop::TooLong;
    }
    return Encoding::Stop::Done;
}

const Tokenizer::Added *Tokenizer::addedAt(const std::string &text, std::size_t at, std::size_t &steps) const
{
    if (!m_addedFirst[static_cast<unsigned char>(text[at])])
        return nullptr;
    // The tokens that begin with the bytes read so far lie side by side in
    // byte order, the one that ends there (if any) first.
    auto lo = m_added.begin(), hi = m_added.end();
    const Added *longest = nullptr;
    for (std::size_t d = 0;; ++d) {
        if (lo != hi && lo->content.size() == d) {
            longest = &*lo;
            while (lo != hi && lo->content.size() == d)
                ++lo;
        }
        if (lo == hi || at + d >= text.size())
            return longest;
        ++steps;
        const unsigned char c = static_cast<unsigned char>(text[at + d]);
        lo = std::lower_bound(lo, hi, c, [d](const Added &a, unsigned char b) {
            return static_cast<unsigned char>(a.content[d]) < b;
        });
        hi = std::upper_bound(lo, hi, c, [d](unsigned char b, const Added &a) {
            return b < static_cast<unsigned char>(a.content[d]);
        });
    }
}

std::vector<int> Tokenizer::encode(const std::string &text) const
{
    return encode(text, std::numeric_limits<std::size_t>::max()).ids;
}

Tokenizer::Encoding Tokenizer::encode(const std::string &text, std::size_t maxTokens, const std::atomic<bool> *cancel) const
{
    Encoding e;
    std::vector<int> &out = e.ids;
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    Budget budget{text.size() > (most - kGrowthSlackBytes) / kMaxGrowth ? most : text.size() * kMaxGrowth + kGrowthSlackBytes,
                  0, m_impl->label};
    std::size_t start = 0, i = 0;
    std::size_t steps = 0, nextPoll = 0;
    while (i < text.size()) {
        ++steps;
        if (steps >= nextPoll) {
            if (cancelled(cancel)) {
                e.stop = Encoding::Stop::Cancelled;
                return e;
            }
            nextPoll = steps + kStepsBetweenPolls;
        }
        const Added *hit = m_added.empty() ? nullptr : addedAt(text, i, steps);
        if (!hit) {
            ++i;
            continue;
        }
        std::size_t before = i, after = i + hit->content.size();
        if (hit->lstrip)
            while (before > start && std::isspace(static_cast<unsigned char>(text[before - 1])))
                --before;
        if (before > start
            && (e.stop = encodeChunk(text.substr(start, before - start), out, maxTokens, cancel, budget)) != Encoding::Stop::Done)
            return e;
        out.push_back(hit->id);
        if (out.size() > maxTokens) {
            e.stop = Encoding::Stop::TooLong;
            return e;
        }
        if (hit->rstrip)
            while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after])))
                ++after;
        start = i = after;
    }
    if (cancelled(cancel))
        e.stop = Encoding::Stop::Cancelled;
    else if (start < text.size())
        e.stop = encodeChunk(text.substr(start), out, maxTokens, cancel, budget);
    return e;
}

std::string Tokenizer::tokenBytes(int id) const
{
    if (id < 0 || id >= int(m_pieces.size()))
        return {};
    const Impl &im = *m_impl;
    std::string piece = m_pieces[std::size_t(id)];
    if (isSpecial(id))
        return piece;
    for (const auto &d : im.decs) {
        switch (d.kind) {
        case Impl::Dec::ByteLevel: {
            std::string bytes;
            for (char32_t c : toUtf32(piece)) {
                auto it = byteAlphabet().toByte.find(c);
                if (it != byteAlphabet().toByte.end())
                    bytes += char(it->second);
                else
                    appendUtf8(bytes, c);
            }
            piece = bytes;
            break;
        }
        case Impl::Dec::ByteFallback:
            if (piece.size() == 6 && piece.compare(0, 3, "<0x") == 0 && piece[5] == '>'
                && std::isxdigit(static_cast<unsigned char>(piece[3])) && std::isxdigit(static_cast<unsigned char>(piece[4])))
                piece = std::string(1, char(std::stoi(piece.substr(3, 2), nullptr, 16)));
            break;
        case Impl::Dec::Replace:
        case Impl::Dec::Metaspace: {
            const std::string from = d.a, to = d.kind == Impl::Dec::Replace ? d.b : " ";
            std::string r;
            for (std::size_t i = 0; i < piece.size();) {
                if (!from.empty() && piece.compare(i, from.size(), from) == 0) {
                    r += to;
                    i += from.size();
                } else {
                    r += piece[i++];
                }
            }
            piece = r;
            break;
        }
        case Impl::Dec::Fuse:
        case Impl::Dec::Strip:
            break; // whole-text steps, applied in decode()
        }
    }
    return piece;
}

std::string Tokenizer::decode(const std::vector<int> &ids, bool skipSpecial) const
{
    std::string bytes;
    for (int id : ids) {
        if (skipSpecial && isSpecial(id))
            continue;
        bytes += tokenBytes(id);
    }
    for (const auto &d : m_impl->decs) {
        if (d.kind == Impl::Dec::Metaspace && !bytes.empty() && bytes[0] == ' ')
            bytes.erase(0, 1);
        if (d.kind == Impl::Dec::Strip) {
            int n = 0;
            while (n < d.start && bytes.compare(0, d.a.size(), d.a) == 0 && !d.a.empty()) {
                bytes.erase(0, d.a.size());
                ++n;
            }
        }
    }
    return sanitizeUtf8(bytes);
}

} // namespace dunmar::nn
