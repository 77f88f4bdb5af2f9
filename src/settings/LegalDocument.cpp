#include "settings/LegalDocument.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace dunmar {

namespace {

// The HTML reader asks its document for style sheets and images; this one
// answers nothing and counts the asks.
class TextOnlyDocument final : public QTextDocument
{
public:
    int asked = 0;

protected:
    QVariant loadResource(int, const QUrl &) override
    {
        ++asked;
        return {};
    }
};

// Line breaks become newlines; object marks (images) and other control
// characters go; runs of spaces become one.
QString plainText(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    for (const QChar c : raw) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n')) {
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            out += QLatin1Char('\n');
        } else if (c == QChar::ObjectReplacementCharacter || c.category() == QChar::Other_Control
                   || c.category() == QChar::Other_Format) {
            continue;
        } else if (c.isSpace()) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')) && !out.endsWith(QLatin1Char('\n')))
                out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

QString decoded(const QByteArray &html)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(html);
}

} // namespace

LegalReading readLegalDocument(const QByteArray &html, const QUrl &address)
{
    TextOnlyDocument document;
    document.setBaseUrl(address);
    document.setHtml(decoded(html));

    LegalReading reading;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        LegalBlock item;
        item.text = plainText(block.text());
        const int heading = block.blockFormat().headingLevel();
        if (heading >= 1 && heading <= 6) {
            item.kind = LegalBlock::Kind::Heading;
            item.level = heading;
        } else if (block.textList()) {
            item.kind = LegalBlock::Kind::ListItem;
        }
        QString previousHref;
        QString linkText; // the current link's text as the fragments give it
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.isAnchor() ? format.anchorHref().trimmed() : QString();
            const bool continues = !href.isEmpty() && href == previousHref;
            previousHref = href;
            if (href.isEmpty())
                continue;
            // A link cut into fragments by its styling is one link.
            linkText = continues ? linkText + fragment.text() : fragment.text();
            const QString text = plainText(linkText);
            if (continues) {
                if (!text.isEmpty())
                    item.links.last().text = text;
                continue;
            }
            const QUrl url = address.resolved(QUrl(href));
            item.links.append({text.isEmpty() ? url.toDisplayString() : text, url});
        }
        if (!item.text.isEmpty() || !item.links.isEmpty())
            reading.blocks.append(item);
    }
    reading.resourcesAsked = document.asked;
    return reading;
}

} // namespace dunmar
