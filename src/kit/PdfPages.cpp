#include "kit/PdfPages.h"

#include "kit/UiText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>

namespace dunmar::pdf {

namespace {

constexpr double pageLineSpacing = 2;

} // namespace

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor accent()
{
    return QColor(121, 108, 191);
}

QColor ink()
{
    return grey(0.12);
}

QColor muted()
{
    return grey(0.45);
}

QColor rule()
{
    return grey(0.88);
}

QFont fontOf(const TextStyle &style)
{
    QFont f(style.face == Face::Figures ? QStringLiteral("JetBrains Mono") : QStringLiteral("Inter"));
    f.setPointSizeF(style.size);
    f.setWeight(style.weight);
    f.setItalic(style.italic);
    if (style.kern > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.kern);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void setUpPages(QPdfWriter &writer, const QString &title)
{
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(title);
    writer.setCreator(uiText("Дунмар"));
}

double PageCursor::layOut(QTextLayout &layout, const QString &text, const TextStyle &style, double width) const
{
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(QFont(fontOf(style), painter.device()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double top = 0;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        if (top > 0)
            top += pageLineSpacing;
        l.setPosition(QPointF(0, top));
        top += l.height();
    }
    layout.endLayout();
    return top;
}

double PageCursor::height(const QString &text, const TextStyle &style, double width) const
{
    QTextLayout layout;
    return std::ceil(layOut(layout, text, style, width));
}

void PageCursor::block(const QString &text, const TextStyle &style, double x, double top, double width)
{
    QTextLayout layout;
    layOut(layout, text, style, width);
    painter.setPen(style.colour);
    layout.draw(&painter, QPointF(x, top));
}

void PageCursor::flow(const QString &text, const TextStyle &style, double after)
{
    const double h = height(text, style, textWidth);
    fit(h);
    block(text, style, margin, y, textWidth);
    y += h + after;
}

void PageCursor::sectionTitle(const QString &title)
{
    fit(60);
    y += 18;
    flow(title.toUpper(), TextStyle{9.5, QFont::DemiBold, accent(), 1.2}, 8);
}

void PageCursor::bullet(const QString &text, const TextStyle &style)
{
    fit(18);
    const double h = height(text, style, textWidth - 14);
    fit(h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent());
    painter.drawEllipse(QRectF(50, y + 6, 4, 4));
    painter.setBrush(Qt::NoBrush);
    block(text, style, 62, y, textWidth - 14);
    y += h + 5;
}

void PageCursor::line(const QString &text, const TextStyle &style, double x, double top)
{
    painter.setFont(fontOf(style));
    painter.setPen(style.colour);
    painter.drawText(QRectF(x, top, 1e4, 1e3), Qt::AlignLeft | Qt::AlignTop, text);
}

QSizeF PageCursor::lineSize(const QString &text, const TextStyle &style) const
{
    const QFontMetricsF m(fontOf(style), painter.device());
    return {m.horizontalAdvance(text), m.height()};
}

void PageCursor::box(const QString &text, const TextStyle &style, const QRectF &rect)
{
    painter.save();
    painter.setClipRect(rect);
    painter.setFont(fontOf(style));
    painter.setPen(style.colour);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

void PageCursor::footer()
{
    line(uiText("Составлено в Дунмаре · стр. %1").arg(page), TextStyle{8.5, QFont::Normal, muted()}, margin, footerTop);
}

void PageCursor::newPage()
{
    footer();
    m_writer.newPage();
    ++page;
    y = margin;
}

void PageCursor::fit(double h)
{
    if (y + h > bottom)
        newPage();
}

} // namespace dunmar::pdf
