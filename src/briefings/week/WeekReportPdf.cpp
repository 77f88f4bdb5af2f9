#include "briefings/week/WeekReportPdf.h"

#include "kit/DateFormat.h"
#include "kit/Theme.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/ExportFiles.h"
#include "platform/Log.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace dunmar::WeekReport {

namespace {

constexpr double weekPageW = 595, weekPageH = 842, weekMargin = 48, weekTextW = 499, weekBottom = 774;
constexpr double weekFooterY = 804;
constexpr double blockLineSpacing = 2;
constexpr qsizetype maxDoneBullets = 15;
const QString weekExportKind = QStringLiteral("week-report");

QColor weekGrey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor lateRed()
{
    static const QColor c = QColor::fromRgbF(0.75f, 0.3f, 0.25f);
    return c;
}

enum class Face { Text, Figures };

struct WeekStyle {
    double size;
    QFont::Weight weight;
    QColor colour;
    double kern = 0;
    Face face = Face::Text;
};

QFont weekFontOf(const WeekStyle &s)
{
    QFont f(s.face == Face::Figures ? QStringLiteral("JetBrains Mono") : QStringLiteral("Inter"));
    f.setPointSizeF(s.size);
    f.setWeight(s.weight);
    if (s.kern > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, s.kern);
    // The face's contextual forms (a raised dash beside capitals and digits,
    // a raised colon between digits) have no character of their own, so a
    // reader of the file would lose them.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Where the next block goes: the painter, y from the top of the page, the page number.
struct PageCursor {
    QPdfWriter &writer;
    QPainter &painter;
    double y = weekMargin;
    int page = 1;

    // Blocks are wrapped at the width, their lines 2 pt apart; line breaks in the text stay.
    double height(const QString &text, const WeekStyle &s, double width) const
    {
        QTextLayout layout;
        return std::ceil(layOut(layout, text, s, width));
    }
    QSizeF lineSize(const QString &text, const WeekStyle &s) const
    {
        const QFontMetricsF m(weekFontOf(s), painter.device());
        return {m.horizontalAdvance(text), m.height()};
    }
    void block(const QString &text, const WeekStyle &s, double x, double top, double width, double)
    {
        QTextLayout layout;
        layOut(layout, text, s, width);
        painter.setPen(s.colour);
        layout.draw(&painter, QPointF(x, top));
    }
    double layOut(QTextLayout &layout, const QString &text, const WeekStyle &s, double width) const
    {
        QString lines = text;
        lines.replace(u'\n', QChar::LineSeparator);
        layout.setText(lines);
        layout.setFont(QFont(weekFontOf(s), painter.device()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (y > 0)
                y += blockLineSpacing;
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }
    // A single line with its top-left at the point.
    void line(const QString &text, const WeekStyle &s, double x, double top)
    {
        painter.setFont(weekFontOf(s));
        painter.setPen(s.colour);
        painter.drawText(QRectF(x, top, 1e4, 1e3), Qt::AlignLeft | Qt::AlignTop, text);
    }
    // A one-line box: what does not fit is not drawn.
    void box(const QString &text, const WeekStyle &s, const QRectF &r)
    {
        painter.save();
        painter.setClipRect(r);
        painter.setFont(weekFontOf(s));
        painter.setPen(s.colour);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.restore();
    }
    void footer()
    {
        line(uiText("Составлено в Дунмаре · стр. %1").arg(page), WeekStyle{8.5, QFont::Normal, pdfMuted()}, weekMargin,
             weekFooterY);
    }
    void newPage()
    {
        footer();
        writer.newPage();
        ++page;
        y = weekMargin;
    }
    void fit(double h)
    {
        if (y + h > weekBottom)
            newPage();
    }
};

const WeekStyle &paragraphStyle()
{
    static const WeekStyle s{11.5, QFont::Normal, pdfInk()};
    return s;
}

void drawMeasured(PageCursor &c, const QString &text, const WeekStyle &s, double after)
{
    const double h = c.height(text, s, weekTextW);
    c.fit(h);
    c.block(text, s, weekMargin, c.y, weekTextW, h);
    c.y += h + after;
}

void drawHeader(PageCursor &c, const WeekData &data)
{
    drawMeasured(c, uiText("ОТЧЁТ НЕДЕЛИ"), WeekStyle{9, QFont::DemiBold, pdfAccent(), 1.4}, 6);
    drawMeasured(c, data.range, WeekStyle{24, QFont::DemiBold, pdfInk()}, 4);
    const QString made = uiText("Составлено %1 · серия %2, лучшая %3")
                             .arg(dayTimeFormatter().format(Clock::instance().now()))
                             .arg(data.streak)
                             .arg(data.best);
    drawMeasured(c, made, WeekStyle{10.5, QFont::Normal, pdfMuted()}, 14);
    c.painter.setPen(QPen(pdfAccent(), 2));
    c.painter.drawLine(QPointF(weekMargin, c.y), QPointF(weekPageW - weekMargin, c.y));
    c.y += 16;
}

qint64 pdfDaySum(const WeekData::Days &days)
{
    qint64 sum = 0;
    for (const qint64 v : days)
        sum += v;
    return sum;
}

WeekData::Days asCounts(const WeekData::Flags &flags)
{
    WeekData::Days d{};
    for (size_t i = 0; i < 7; ++i)
        d[i] = flags[i] ? 1 : 0;
    return d;
}

struct StatTile {
    qint64 value;
    QString label;
    qint64 change;
    WeekData::Days bars;
    WeekData::Days ghost;
};

QString changeText(qint64 change)
{
    if (change > 0)
        return QStringLiteral("+%1").arg(change);
    if (change == 0)
        return QStringLiteral("=");
    return QStringLiteral("\u2212%1").arg(-change);
}

void drawTile(PageCursor &c, const StatTile &t, double x, double top, double w, int today)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(x, top, w, 92), 8, 8);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.setPen(QPen(pdfRule(), 0.8));
    c.painter.drawPath(outline);

    c.line(QString::number(t.value), WeekStyle{20, QFont::DemiBold, pdfInk(), 0, Face::Figures}, x + 10, top + 8);
    const WeekStyle changeStyle{9.5, QFont::Medium, t.change > 0 ? pdfAccent() : pdfMuted(), 0, Face::Figures};
    const QString change = changeText(t.change);
    c.line(change, changeStyle, x + w - 10 - c.lineSize(change, changeStyle).width(), top + 13);
    c.box(t.label, WeekStyle{9, QFont::Normal, pdfMuted()}, QRectF(x + 10, top + 36, w - 20, 12));

    const QRectF area(x + 10, top + 54, w - 20, 28);
    const double slot = area.width() / 7;
    qint64 scale = 1;
    for (size_t d = 0; d < 7; ++d)
        scale = std::max({scale, t.bars[d], t.ghost[d]});
    c.painter.setPen(Qt::NoPen);
    const auto bar = [&](size_t d, qint64 v, const QColor &colour) {
        if (v < 1)
            return;
        const double h = std::max(28.0 * double(v) / double(scale), 3.0);
        QPainterPath p;
        p.addRoundedRect(QRectF(area.left() + slot * double(d) + 1.5, area.bottom() - h, slot - 3, h), 1.5, 1.5);
        c.painter.fillPath(p, colour);
    };
    for (size_t d = 0; d < 7; ++d) {
        bar(d, t.ghost[d], pdfFill());
        bar(d, int(d) <= today ? t.bars[d] : 0, pdfAccent());
    }
}

void drawStats(PageCursor &c, const WeekData &data)
{
    c.fit(102);
    const StatTile tiles[4] = {
        {pdfDaySum(data.tasks), uiText("дел сделано"), pdfDaySum(data.tasks) - data.prevSpan.tasks, data.tasks,
         data.prevTasks},
        {pdfDaySum(data.meetings), uiText("совещаний"), pdfDaySum(data.meetings) - data.prevSpan.meetings,
         data.meetings, data.prevMeetings},
        {pdfDaySum(data.assignments), uiText("поручений закрыто"),
         pdfDaySum(data.assignments) - data.prevSpan.assignments, data.assignments, data.prevAssignments},
        {data.streak, uiText("дней подряд"), data.activeDays() - data.prevSpan.active, asCounts(data.active),
         asCounts(data.prevActive)},
    };
    const double w = (weekPageW - 2 * weekMargin - 30) / 4;
    for (int i = 0; i < 4; ++i)
        drawTile(c, tiles[i], weekMargin + i * (w + 10), c.y, w, data.today);
    c.y += 96;
    drawMeasured(c, uiText("Сравнение — с прошлой неделей на этот же час; бледные столбики — прошлая неделя."),
                 WeekStyle{8.5, QFont::Normal, pdfMuted()}, 0);
}

void drawSectionTitle(PageCursor &c, const QString &title)
{
    c.fit(60);
    c.y += 18;
    drawMeasured(c, title.toUpper(), WeekStyle{9.5, QFont::DemiBold, pdfAccent(), 1.2}, 8);
}

void drawParagraph(PageCursor &c, const QString &text)
{
    drawMeasured(c, text, paragraphStyle(), 0);
}

void drawNumbered(PageCursor &c, int number, const QString &text)
{
    c.fit(22);
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(pdfAccent());
    c.painter.drawEllipse(QRectF(weekMargin, c.y, 16, 16));
    c.painter.setBrush(Qt::NoBrush);
    const WeekStyle digit{9, QFont::Bold, Qt::white, 0, Face::Figures};
    const QString n = QString::number(number);
    const QSizeF size = c.lineSize(n, digit);
    c.line(n, digit, 56 - size.width() / 2, c.y + 8 - size.height() / 2);
    c.y += 1;
    const double h = c.height(text, paragraphStyle(), weekTextW - 24);
    c.fit(h);
    c.block(text, paragraphStyle(), 72, c.y, weekTextW - 24, h);
    c.y += h + 8;
}

void drawPersonRow(PageCursor &c, const WeekPerson &p)
{
    c.fit(24);
    c.box(p.name, WeekStyle{11.5, QFont::Medium, pdfInk()}, QRectF(weekMargin, c.y, weekTextW - 220, 16));
    QString status = personLine(p);
    status.remove(p.name + QStringLiteral(": "));
    c.box(status, WeekStyle{10.5, QFont::Normal, p.late >= 1 ? lateRed() : pdfMuted()},
          QRectF(weekPageW - weekMargin - 220, c.y + 1, 220, 16));
    c.y += 20;
    c.painter.setPen(QPen(pdfRule(), 0.6));
    c.painter.drawLine(QPointF(weekMargin, c.y), QPointF(weekPageW - weekMargin, c.y));
    c.y += 6;
}

void drawBullet(PageCursor &c, const QString &text)
{
    c.fit(18);
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(pdfAccent());
    c.painter.drawEllipse(QRectF(50, c.y + 6, 4, 4));
    c.painter.setBrush(Qt::NoBrush);
    const double h = c.height(text, paragraphStyle(), weekTextW - 14);
    c.fit(h);
    c.block(text, paragraphStyle(), 62, c.y, weekTextW - 14, h);
    c.y += h + 5;
}

} // namespace

QColor pdfAccent()
{
    static const QColor c(121, 108, 191);
    return c;
}

QColor pdfInk()
{
    static const QColor c = weekGrey(0.12);
    return c;
}

QColor pdfMuted()
{
    static const QColor c = weekGrey(0.45);
    return c;
}

QColor pdfRule()
{
    static const QColor c = weekGrey(0.88);
    return c;
}

QColor pdfFill()
{
    static const QColor c = weekGrey(0.9);
    return c;
}

bool drawPDF(QPdfWriter &writer, const WeekData &data, const std::optional<Summary> &summary)
{
    registerAppFonts();
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    PageCursor c{writer, painter};
    drawHeader(c, data);
    drawStats(c, data);
    if (summary) {
        drawSectionTitle(c, uiText("Итоги недели"));
        drawParagraph(c, summary->summary);
        if (!summary->focus.isEmpty()) {
            drawSectionTitle(c, uiText("Фокус на следующую неделю"));
            for (qsizetype i = 0; i < summary->focus.size(); ++i)
                drawNumbered(c, int(i + 1), summary->focus[i]);
        }
    }
    if (!data.people.isEmpty()) {
        drawSectionTitle(c, uiText("Поручения по людям"));
        for (const WeekPerson &p : data.people)
            drawPersonRow(c, p);
    }
    if (!data.doneTitles.isEmpty()) {
        drawSectionTitle(c, uiText("Сделано"));
        for (const QString &t : data.doneTitles.mid(0, maxDoneBullets))
            drawBullet(c, t);
    }
    if (!data.slipped.isEmpty()) {
        drawSectionTitle(c, uiText("Просрочено"));
        for (const QString &t : data.slipped)
            drawBullet(c, t);
    }
    c.footer();
    return painter.end();
}

QString pdfFileName(const QString &range)
{
    return Exports::fileNameFor(uiText("Отчёт недели — %1.pdf"), range, 120);
}

QString weekExportsFolder()
{
    return Exports::folderOf(weekExportKind);
}

int pruneWeekExports()
{
    return Exports::pruneOlderThanADay(weekExportKind);
}

std::optional<QString> writePDF(const WeekData &data, const std::optional<Summary> &summary)
{
    QString why;
    const std::optional<QString> path = Exports::writeFresh(
        weekExportKind, pdfFileName(data.range),
        [&](QFile &file) {
            QPdfWriter writer(&file);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(weekPageW, weekPageH), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            writer.setTitle(uiText("Отчёт недели · %1").arg(data.range));
            writer.setCreator(uiText("Дунмар"));
            return drawPDF(writer, data, summary);
        },
        &why);
    if (!path)
        platform::log(QStringLiteral("отчёт недели не сохранился: ") + why);
    return path;
}

} // namespace dunmar::WeekReport
