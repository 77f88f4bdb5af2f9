#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPdfWriter;
class QTextLayout;

namespace dunmar::pdf {

// A4 in points and the text column on it: what is drawn stays above the
// bottom; the footer sits below it.
constexpr double pageWidth = 595, pageHeight = 842, margin = 48, textWidth = 499, bottom = 774, footerTop = 804;

QColor grey(double level);
QColor accent(); // section titles, rules, disks and dots
QColor ink();    // headings, paragraphs, values
QColor muted();  // dates, notes, the footer
QColor rule();   // separators and outlines

// Inter for text, JetBrains Mono for figures.
enum class Face { Text, Figures };

struct TextStyle {
    double size;
    QFont::Weight weight;
    QColor colour;
    double kern = 0; // letter spacing in points
    Face face = Face::Text;
    bool italic = false;
};

// The font of a style, laid out without shaping: the face's contextual forms
// (a raised dash beside capitals, a raised colon between digits) have no
// character of their own, so a reader of the file would lose them.
QFont fontOf(const TextStyle &style);

// Sets the writer to A4 pages in points, without margins, with the title and
// the program as the document's maker.
void setUpPages(QPdfWriter &writer, const QString &title);

// Where the next block goes on the pages of a writer: y from the top of the
// page and the page's number, counted from 1.
class PageCursor
{
public:
    PageCursor(QPdfWriter &writer, QPainter &painter) : painter(painter), m_writer(writer) {}

    QPainter &painter;
    double y = margin;
    int page = 1;

    // A block is wrapped at the width, its lines 2 pt apart; line breaks in
    // the text stay. Its height, rounded up.
    double height(const QString &text, const TextStyle &style, double width) const;
    void block(const QString &text, const TextStyle &style, double x, double top, double width);
    // A block across the text column at y, on a new page when it does not fit;
    // y moves below it and the gap after.
    void flow(const QString &text, const TextStyle &style, double after);
    // A section's title in capitals, set off from what went before; a new
    // page when the title and a little of its section would not fit.
    void sectionTitle(const QString &title);
    // A dot and the text wrapped beside it, 5 pt above the next.
    void bullet(const QString &text, const TextStyle &style);
    // A single line with its top-left at the point, and its size.
    void line(const QString &text, const TextStyle &style, double x, double top);
    QSizeF lineSize(const QString &text, const TextStyle &style) const;
    // A one-line box: what does not fit is not drawn.
    void box(const QString &text, const TextStyle &style, const QRectF &rect);

    // "Составлено в Дунмаре · стр. N" at the foot of the page.
    void footer();
    // The footer, then a new page with y at its top.
    void newPage();
    // Moves to a new page when h does not fit below y.
    void fit(double h);

private:
    double layOut(QTextLayout &layout, const QString &text, const TextStyle &style, double width) const;

    QPdfWriter &m_writer;
};

} // namespace dunmar::pdf
