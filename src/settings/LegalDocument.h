#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace dunmar {

// A link of a legal document: its text and where it leads (resolved against
// the document's address).
struct LegalLink {
    QString text;
    QUrl url;
    bool operator==(const LegalLink &) const = default;
};

// One block of a legal document, as plain text.
struct LegalBlock {
    enum class Kind { Heading, Paragraph, ListItem };
    Kind kind = Kind::Paragraph;
    int level = 0; // 1 to 6 for a heading
    QString text;
    QList<LegalLink> links;
    bool operator==(const LegalBlock &) const = default;
};

struct LegalReading {
    QList<LegalBlock> blocks;
    int resourcesAsked = 0; // style sheets and images the reader wanted; none is fetched
};

// Reads a page with Qt's HTML reader into headings, paragraphs and list
// items. Nothing the page names is loaded and no script runs: only its text
// and its links are kept.
LegalReading readLegalDocument(const QByteArray &html, const QUrl &address);

} // namespace dunmar
