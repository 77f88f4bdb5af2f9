#include "people/VCard.h"

#include "people/Phone.h"

// The parser of libebook-contacts only; no address-book service is used.
#include <libebook-contacts/libebook-contacts.h>

#include <memory>

namespace dunmar {

namespace {

struct CardDeleter {
    void operator()(EVCard *card) const { g_object_unref(card); }
};

QString text(const char *s)
{
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

// The attribute's values; `utf8` turns false when one is not UTF-8 (a
// quoted-printable value decodes to any bytes).
QStringList values(EVCardAttribute *attr, bool &utf8)
{
    QStringList out;
    for (GList *v = e_vcard_attribute_get_values(attr); v; v = v->next) {
        const char *value = static_cast<const char *>(v->data);
        utf8 = utf8 && (!value || g_utf8_validate(value, -1, nullptr));
        out << text(value);
    }
    return out;
}

bool named(EVCardAttribute *attr, const char *name)
{
    const char *n = e_vcard_attribute_get_name(attr);
    return n && g_ascii_strcasecmp(n, name) == 0;
}

// TYPE=cell or mobile, in any case, bare (2.1), listed or quoted (4.0).
bool isMobile(EVCardAttribute *attr)
{
    for (GList *p = e_vcard_attribute_get_params(attr); p; p = p->next) {
        auto *param = static_cast<EVCardAttributeParam *>(p->data);
        const char *name = e_vcard_attribute_param_get_name(param);
        if (!name || g_ascii_strcasecmp(name, "TYPE") != 0)
            continue;
        for (GList *v = e_vcard_attribute_param_get_values(param); v; v = v->next) {
            const QString value = text(static_cast<const char *>(v->data)).toLower();
            for (const QString &one : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (one.trimmed() == QLatin1String("cell") || one.trimmed() == QLatin1String("mobile"))
                    return true;
        }
    }
    return false;
}

bool isLine(QByteArrayView line, const char *what)
{
    return line.trimmed().compare(what, Qt::CaseInsensitive) == 0;
}

// 2.1 files may carry 8-bit text in a named charset without quoted-printable
// ("N;CHARSET=WINDOWS-1251:…"), which the parser would take for broken UTF-8:
// such values are converted to UTF-8 here and their CHARSET dropped.
QByteArray recodeEightBitLines(const QByteArray &card)
{
    if (g_utf8_validate(card.constData(), card.size(), nullptr))
        return card;
    QByteArray out;
    out.reserve(card.size());
    for (const QByteArray &line : card.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray head = colon < 0 ? QByteArray() : line.left(colon);
        const QByteArray upper = head.toUpper();
        const qsizetype at = upper.indexOf(";CHARSET=");
        QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
        if (at < 0 || upper.contains("QUOTED-PRINTABLE") || g_utf8_validate(value.constData(), value.size(), nullptr)) {
            out += line;
            out += '\n';
            continue;
        }
        qsizetype end = head.indexOf(';', at + 1);
        if (end < 0)
            end = head.size();
        const QByteArray charset = head.mid(at + 9, end - at - 9).trimmed();
        gsize written = 0;
        gchar *utf8 = g_convert(value.constData(), value.size(), "UTF-8", charset.constData(), nullptr, &written, nullptr);
        if (!utf8) {
            out += line;
            out += '\n';
            continue;
        }
        out += head.left(at) + head.mid(end) + ':' + QByteArray(utf8, qsizetype(written)) + '\n';
        g_free(utf8);
    }
    return out;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// A content line's head: [group "."] name, then ";" parameters, each a name
// with, after "=", values parted by commas (quoted or up to ; : , "), then
// the colon.
bool wellFormedHead(QByteArrayView line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto name = [&] {
        const qsizetype from = i;
        while (i < n && isNameChar(line[i]))
            ++i;
        return i > from;
    };
    if (!name())
        return false;
    if (i < n && line[i] == '.' && (++i, !name()))
        return false;
    while (i < n && line[i] == ';') {
        ++i;
        if (!name())
            return false;
        if (i >= n || line[i] != '=')
            continue;
        do {
            ++i;
            if (i < n && line[i] == '"') {
                const qsizetype close = line.indexOf('"', i + 1);
                if (close < 0)
                    return false;
                i = close + 1;
            } else {
                while (i < n && line[i] != ';' && line[i] != ':' && line[i] != ',' && line[i] != '"')
                    ++i;
            }
        } while (i < n && line[i] == ',');
    }
    return i < n && line[i] == ':';
}

// Whether one of the head's parameters makes the value quoted-printable: a
// bare "QUOTED-PRINTABLE" (2.1) or "ENCODING=QUOTED-PRINTABLE", to the letter.
// A name that merely reads so does not, nor a value with a space around it
// (the parser takes it for an unknown encoding): the parser takes the next
// line for a line of its own.
bool quotedPrintable(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    const QByteArray head = QByteArrayView(line.data(), colon < 0 ? line.size() : colon).toByteArray().toUpper();
    const QList<QByteArray> parts = head.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray &param = parts[i];
        if (param == "QUOTED-PRINTABLE" || param == "ENCODING=QUOTED-PRINTABLE")
            return true;
    }
    return false;
}

// The parser ends a line at CR, LF or both, and on a line whose head breaks
// the rule above it loses the line's buffer. Such lines are dropped here, as
// the parser would skip them, with the lines that continue them: folded ones
// (a leading space or tab) and, in a quoted-printable value, those after a
// soft break (a line ending in "=" once the head has its colon: before it
// the parser reads no soft break). Lines are ended with CR LF.
QByteArray dropBrokenLines(const QByteArray &card)
{
    QList<QByteArrayView> lines;
    for (qsizetype from = 0; from < card.size();) {
        qsizetype end = from;
        while (end < card.size() && card[end] != '\r' && card[end] != '\n')
            ++end;
        lines << QByteArrayView(card.constData() + from, end - from);
        from = end + (end + 1 < card.size() && card[end] == '\r' && card[end + 1] == '\n' ? 2 : 1);
    }
    QByteArray out;
    out.reserve(card.size() + 16);
    for (qsizetype first = 0; first < lines.size();) {
        QByteArray unfolded = lines[first].toByteArray();
        qsizetype next = first + 1;
        for (; next < lines.size(); ++next) {
            const QByteArrayView line = lines[next];
            if (line.startsWith(' ') || line.startsWith('\t'))
                unfolded += line.sliced(1);
            else if (lines[next - 1].endsWith('=') && wellFormedHead(unfolded) && quotedPrintable(unfolded))
                unfolded += line;
            else
                break;
        }
        if (wellFormedHead(unfolded))
            for (qsizetype k = first; k < next; ++k) {
                out += lines[k];
                out += "\r\n";
            }
        first = next;
    }
    return out;
}

} // namespace

QList<QByteArray> splitVCards(const QByteArray &bytes)
{
    QList<QByteArray> cards;
    QByteArray current;
    int depth = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + from, end - from);
        if (isLine(line, "BEGIN:VCARD"))
            ++depth;
        if (depth > 0) {
            current += line;
            current += '\n';
        }
        if (depth > 0 && isLine(line, "END:VCARD") && --depth == 0) {
            cards << current;
            current.clear();
        }
        from = end + 1;
    }
    return cards;
}

std::optional<VCardContact> parseVCard(const QByteArray &card, QString *why)
{
    auto refuse = [why](const char *reason) -> std::optional<VCardContact> {
        if (why)
            *why = QString::fromUtf8(reason);
        return std::nullopt;
    };
    if (card.contains('\0'))
        return refuse("в карточке нулевой байт");
    // The parser is handed UTF-8 only: on broken sequences it loses memory.
    const QByteArray text = dropBrokenLines(recodeEightBitLines(card));
    if (!g_utf8_validate(text.constData(), text.size(), nullptr))
        return refuse("карточка не в UTF-8");
    // The card is ours to release; what its accessors return belongs to it.
    std::unique_ptr<EVCard, CardDeleter> vcard(e_vcard_new_from_string(text.constData()));
    if (!vcard)
        return refuse("карточка не разбирается");

    VCardContact c;
    bool utf8 = true;
    QString fromN, fromFN, fromORG;
    std::optional<QString> mobile, first;
    for (GList *a = e_vcard_get_attributes(vcard.get()); a; a = a->next) {
        auto *attr = static_cast<EVCardAttribute *>(a->data);
        if (named(attr, "N") && fromN.isEmpty()) {
            const QStringList parts = values(attr, utf8); // family;given;…
            QStringList name;
            if (parts.size() > 1 && !parts[1].isEmpty())
                name << parts[1];
            if (!parts.isEmpty() && !parts[0].isEmpty())
                name << parts[0];
            fromN = name.join(QLatin1Char(' '));
        } else if (named(attr, "FN") && fromFN.isEmpty()) {
            fromFN = values(attr, utf8).join(QLatin1Char(' ')).trimmed();
        } else if (named(attr, "ORG") && fromORG.isEmpty()) {
            const QStringList parts = values(attr, utf8);
            fromORG = parts.isEmpty() ? QString() : parts.first();
        } else if (named(attr, "TEL")) {
            const QString number = values(attr, utf8).join(QString());
            if (number.isEmpty())
                continue;
            c.phones << number;
            if (!first)
                first = number;
            if (!mobile && isMobile(attr))
                mobile = number;
        } else if (named(attr, "EMAIL") && !c.email) {
            const QString email = values(attr, utf8).join(QString());
            if (!email.isEmpty())
                c.email = email;
        }
    }
    if (!utf8)
        return refuse("значение в карточке не в UTF-8");
    c.name = !fromN.isEmpty() ? fromN : !fromFN.isEmpty() ? fromFN : fromORG;
    if (const auto chosen = mobile ? mobile : first)
        c.phone = normalizePhone(*chosen);
    if (c.name.isEmpty() && c.phones.isEmpty() && !c.email)
        return refuse("в карточке нет ни имени, ни телефона, ни почты");
    return c;
}

QList<VCardContact> readVCards(const QByteArray &bytes, QStringList *refused)
{
    QList<VCardContact> out;
    const QList<QByteArray> cards = splitVCards(bytes);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        QString why;
        if (auto c = parseVCard(cards[i], &why))
            out << *c;
        else if (refused)
            refused->append(QStringLiteral("карточка %1: %2").arg(i + 1).arg(why));
    }
    return out;
}

} // namespace dunmar
