#include "briefings/week/WeekReportPdf.h"

#include "kit/DateFormat.h"
#include "kit/PdfPages.h"
#include "kit/Theme.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/ExportFiles.h"
#include "platform/Log.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace dunmar::WeekReport {

namespace {

using pdf::Face;
using pdf::PageCursor;
using pdf::TextStyle;

constexpr qsizetype maxDoneBullets = 15;
const QString weekExportKind = QStringLiteral("week-report");

QColor lateRed()
{
    static const QColor c = QColor::fromRgbF(0.75f, 0.3f, 0.25f);
    return c;
}

// Last week's bars.
QColor lastWeekFill()
{
    return pdf::grey(0.9);
}

const TextStyle &paragraphStyle()
{
    static const TextStyle s{11.5, QFont::Normal, pdf::ink()};
    return s;
}

void drawHeader(PageCursor &c, const WeekData &data)
{
    c.flow(uiText("ОТЧЁТ НЕДЕЛИ"), TextStyle{9, QFont::DemiBold, pdf::accent(), 1.4}, 6);
    c.flow(data.range, TextStyle{24, QFont::DemiBold, pdf::ink()}, 4);
    const QString made = uiText("Составлено %1 · серия %2, лучшая %3")
                             .arg(dayTimeFormatter().format(Clock::instance().now()))
                             .arg(data.streak)
                             .arg(data.best);
    c.flow(made, TextStyle{10.5, QFont::Normal, pdf::muted()}, 14);
    c.painter.setPen(QPen(pdf::accent(), 2));
    c.painter.drawLine(QPointF(pdf::margin, c.y), QPointF(pdf::pageWidth - pdf::margin, c.y));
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
    c.painter.setPen(QPen(pdf::rule(), 0.8));
    c.painter.drawPath(outline);

    c.line(QString::number(t.value), TextStyle{20, QFont::DemiBold, pdf::ink(), 0, Face::Figures}, x + 10, top + 8);
    const TextStyle changeStyle{9.5, QFont::Medium, t.change > 0 ? pdf::accent() : pdf::muted(), 0, Face::Figures};
    const QString change = changeText(t.change);
    c.line(change, changeStyle, x + w - 10 - c.lineSize(change, changeStyle).width(), top + 13);
    c.box(t.label, TextStyle{9, QFont::Normal, pdf::muted()}, QRectF(x + 10, top + 36, w - 20, 12));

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
        bar(d, t.ghost[d], lastWeekFill());
        bar(d, int(d) <= today ? t.bars[d] : 0, pdf::accent());
    }
}

void drawStats(PageCursor &c, const WeekData &data)
{
    c.fit(102);
    const StatTile tiles[4] = {
        {pdfDaySum(data.tasks), pluralForm(pdfDaySum(data.tasks), "дело сделано", "дела сделано", "дел сделано"), pdfDaySum(data.tasks) - data.prevSpan.tasks, data.tasks,
         data.prevTasks},
        {pdfDaySum(data.meetings), pluralForm(pdfDaySum(data.meetings), "совещание", "совещания", "совещаний"), pdfDaySum(data.meetings) - data.prevSpan.meetings,
         data.meetings, data.prevMeetings},
        {pdfDaySum(data.assignments),
         pluralForm(pdfDaySum(data.assignments), "поручение закрыто", "поручения закрыто", "поручений закрыто"),
         pdfDaySum(data.assignments) - data.prevSpan.assignments, data.assignments, data.prevAssignments},
        {data.streak, pluralForm(data.streak, "день подряд", "дня подряд", "дней подряд"), data.activeDays() - data.prevSpan.active, asCounts(data.active),
         asCounts(data.prevActive)},
    };
    const double w = (pdf::pageWidth - 2 * pdf::margin - 30) / 4;
    for (int i = 0; i < 4; ++i)
        drawTile(c, tiles[i], pdf::margin + i * (w + 10), c.y, w, data.today);
    c.y += 96;
    c.flow(uiText("Сравнение — с прошлой неделей на этот же час; бледные столбики — прошлая неделя."),
           TextStyle{8.5, QFont::Normal, pdf::muted()}, 0);
}

void drawNumbered(PageCursor &c, int number, const QString &text)
{
    c.fit(22);
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(pdf::accent());
    c.painter.drawEllipse(QRectF(pdf::margin, c.y, 16, 16));
    c.painter.setBrush(Qt::NoBrush);
    const TextStyle digit{9, QFont::Bold, Qt::white, 0, Face::Figures};
    const QString n = QString::number(number);
    const QSizeF size = c.lineSize(n, digit);
    c.line(n, digit, 56 - size.width() / 2, c.y + 8 - size.height() / 2);
    c.y += 1;
    const double h = c.height(text, paragraphStyle(), pdf::textWidth - 24);
    c.fit(h);
    c.block(text, paragraphStyle(), 72, c.y, pdf::textWidth - 24);
    c.y += h + 8;
}

void drawPersonRow(PageCursor &c, const WeekPerson &p)
{
    c.fit(24);
    c.box(p.name, TextStyle{11.5, QFont::Medium, pdf::ink()}, QRectF(pdf::margin, c.y, pdf::textWidth - 220, 16));
    QString status = personLine(p);
    status.remove(p.name + QStringLiteral(": "));
    c.box(status, TextStyle{10.5, QFont::Normal, p.late >= 1 ? lateRed() : pdf::muted()},
          QRectF(pdf::pageWidth - pdf::margin - 220, c.y + 1, 220, 16));
    c.y += 20;
    c.painter.setPen(QPen(pdf::rule(), 0.6));
    c.painter.drawLine(QPointF(pdf::margin, c.y), QPointF(pdf::pageWidth - pdf::margin, c.y));
    c.y += 6;
}

} // namespace

bool drawPDF(QPdfWriter &writer, const WeekData &data, const std::optional<Summary> &summary)
{
    registerAppFonts();
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    PageCursor c(writer, painter);
    drawHeader(c, data);
    drawStats(c, data);
    if (summary) {
        c.sectionTitle(uiText("Итоги недели"));
        c.flow(summary->summary, paragraphStyle(), 0);
        if (!summary->focus.isEmpty()) {
            c.sectionTitle(uiText("Фокус на следующую неделю"));
            for (qsizetype i = 0; i < summary->focus.size(); ++i)
                drawNumbered(c, int(i + 1), summary->focus[i]);
        }
    }
    if (!data.people.isEmpty()) {
        c.sectionTitle(uiText("Поручения по людям"));
        for (const WeekPerson &p : data.people)
            drawPersonRow(c, p);
    }
    if (!data.doneTitles.isEmpty()) {
        c.sectionTitle(uiText("Сделано"));
        for (const QString &t : data.doneTitles.mid(0, maxDoneBullets))
            c.bullet(t, paragraphStyle());
    }
    if (!data.slipped.isEmpty()) {
        c.sectionTitle(uiText("Просрочено"));
        for (const QString &t : data.slipped)
            c.bullet(t, paragraphStyle());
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
            pdf::setUpPages(writer, uiText("Отчёт недели · %1").arg(data.range));
            return drawPDF(writer, data, summary);
        },
        &why);
    if (!path)
        platform::log(QStringLiteral("отчёт недели не сохранился: ") + why);
    return path;
}

} // namespace dunmar::WeekReport
