#include "platform/StrictJson.h"

#include <QJsonParseError>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dunmar::json {

namespace {

class Scanner
{
public:
    explicit Scanner(QByteArrayView bytes)
        : m_at(reinterpret_cast<const unsigned char *>(bytes.data())), m_end(m_at + bytes.size())
    {
    }

    std::optional<QString> run()
    {
        if (value()) {
            space();
            if (m_at != m_end)
                fail("лишнее после значения");
        }
        return m_error;
    }

private:
    bool fail(const char *why)
    {
        if (!m_error)
            m_error = QString::fromUtf8(why);
        return false;
    }
    bool more() const { return m_at != m_end; }
    void space()
    {
        while (more() && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool value()
    {
        space();
        if (!more())
            return fail("нет значения");
        switch (*m_at) {
        case '{': return container('}');
        case '[': return container(']');
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }

    bool word(std::string_view w)
    {
        if (size_t(m_end - m_at) < w.size() || std::string_view(reinterpret_cast<const char *>(m_at), w.size()) != w)
            return fail("неизвестное слово");
        m_at += w.size();
        return true;
    }

    // An object (members "key": value) or an array, after its opening bracket.
    bool container(unsigned char close)
    {
        if (++m_depth > maxDepth)
            return fail("слишком глубокая вложенность");
        ++m_at;
        space();
        if (more() && *m_at == close) {
            ++m_at;
            --m_depth;
            return true;
        }
        for (;;) {
            if (close == '}') {
                space();
                if (!more() || *m_at != '"')
                    return fail("нет ключа");
                if (!string())
                    return false;
                space();
                if (!more() || *m_at != ':')
                    return fail("нет двоеточия");
                ++m_at;
            }
            if (!value())
                return false;
            space();
            if (!more())
                return fail("не закрыто");
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at != close)
                return fail("нет запятой");
            ++m_at;
            --m_depth;
            return true;
        }
    }

    std::optional<unsigned> hexUnit()
    {
        if (m_end - m_at < 4)
            return std::nullopt;
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = m_at[i];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= c - '0';
            else if (c >= 'a' && c <= 'f')
                unit |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                unit |= c - 'A' + 10;
            else
                return std::nullopt;
        }
        m_at += 4;
        return unit;
    }

    bool escape()
    {
        ++m_at; // the backslash
        if (!more())
            return fail("строка не закрыта");
        const unsigned char c = *m_at++;
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't')
            return true;
        if (c != 'u')
            return fail("неверная escape-последовательность");
        const auto unit = hexUnit();
        if (!unit)
            return fail("неверная escape-последовательность");
        if (*unit >= 0xDC00 && *unit <= 0xDFFF)
            return fail("одиночный суррогат");
        if (*unit < 0xD800 || *unit > 0xDBFF)
            return true;
        if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
            return fail("одиночный суррогат");
        m_at += 2;
        const auto low = hexUnit();
        if (!low || *low < 0xDC00 || *low > 0xDFFF)
            return fail("одиночный суррогат");
        return true;
    }

    // One character of two to four bytes (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    bool multiByte()
    {
        const unsigned char c = *m_at;
        int tail = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            tail = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            tail = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            tail = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return fail("текст не в UTF-8");
        }
        if (m_end - m_at <= tail)
            return fail("текст не в UTF-8");
        for (int i = 1; i <= tail; ++i) {
            const unsigned char b = m_at[i];
            if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                return fail("текст не в UTF-8");
        }
        m_at += tail + 1;
        return true;
    }

    bool string()
    {
        ++m_at; // the opening quote
        while (more()) {
            const unsigned char c = *m_at;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return fail("управляющий символ внутри строки");
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c < 0x80) {
                ++m_at;
            } else if (!multiByte()) {
                return false;
            }
        }
        return fail("строка не закрыта");
    }

    static bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

    bool number()
    {
        const unsigned char *start = m_at;
        const bool negative = more() && *m_at == '-';
        if (negative)
            ++m_at;
        if (!more() || !digit(*m_at))
            return fail("неверное число");
        const unsigned char *digits = m_at;
        if (*m_at == '0')
            ++m_at;
        else
            while (more() && digit(*m_at))
                ++m_at;
        const std::string_view whole(reinterpret_cast<const char *>(digits), size_t(m_at - digits));
        bool zero = whole == "0";
        bool plain = true;
        if (more() && *m_at == '.') {
            plain = false;
            ++m_at;
            if (!more() || !digit(*m_at))
                return fail("неверное число");
            for (; more() && digit(*m_at); ++m_at)
                zero = zero && *m_at == '0';
        }
        if (more() && (*m_at == 'e' || *m_at == 'E')) {
            plain = false;
            ++m_at;
            if (more() && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!more() || !digit(*m_at))
                return fail("неверное число");
            while (more() && digit(*m_at))
                ++m_at;
        }
        if (plain) {
            // Within a 64-bit integer, signed for negative values, it is
            // exact; past that it is read as a double, as Qt writes large
            // doubles below 1e21 in all their digits.
            const std::string_view most = negative ? "9223372036854775808" : "18446744073709551615";
            if (whole.size() < most.size() || (whole.size() == most.size() && whole <= most))
                return true;
        }
        if (zero)
            return true;
        double value = 0;
        const auto read = std::from_chars(reinterpret_cast<const char *>(start), reinterpret_cast<const char *>(m_at), value);
        if (read.ec != std::errc() || !std::isfinite(value) || std::fabs(value) < DBL_MIN)
            return fail("число вне диапазона");
        return true;
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
    int m_depth = 0;
    std::optional<QString> m_error;
};

} // namespace

std::optional<QString> strictTextError(QByteArrayView bytes)
{
    return Scanner(bytes).run();
}

std::optional<QJsonDocument> parseStrict(QByteArrayView bytes, QString *why)
{
    if (const auto error = strictTextError(bytes)) {
        if (why)
            *why = *error;
        return std::nullopt;
    }
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        if (why)
            *why = error.errorString();
        return std::nullopt;
    }
    return document;
}

} // namespace dunmar::json
