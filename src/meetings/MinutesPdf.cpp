#include "meetings/MinutesPdf.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/ExportFiles.h"
#include "tasks/DueLabels.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>

namespace dunmar {

namespace {

constexpr double pageW = 595, pageH = 842, margin = 48, textW = 499, bottom = 774;

const QColor accent(121, 108, 191);
QColor grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level)); }

struct Style {
    double size;
    QFont::Weight weight;
    QColor colour;
    double kern = 0;
    bool italic = false;
};

QFont fontOf(const Style &s)
{
    QFont f(QStringLiteral("Inter"));
    f.setPointSizeF(s.size);
    f.setWeight(s.weight);
    f.setItalic(s.italic);
    if (s.kern > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, s.kern);
    return f;
}

// The drawing cursor: the painter, y from the top of the page, the page number.
struct MinutesCursor {
    QPdfWriter &writer;
    QPainter &painter;
    double y = margin;
    int page = 1;

    double height(const QString &text, const Style &s, double width)
    {
        const QFontMetricsF m(fontOf(s), painter.device());
        const QRectF r = m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
        return std::ceil(r.height() + 2 * std::max(0, int(text.count(u'\n'))));
    }
    void draw(const QString &text, const Style &s, double x, double top, double width, double h)
    {
        painter.setFont(fontOf(s));
        painter.setPen(s.colour);
        painter.drawText(QRectF(x, top, width, h), Qt::TextWordWrap, text);
    }
    void footer()
    {
        const Style st{8.5, QFont::Normal, grey(0.45)};
        draw(uiText("Составлено в Дунмаре · стр. %1").arg(page), st, margin, 804, textW, 20);
    }
    void newPage()
    {
        footer();
        writer.newPage();
        ++page;
        y = margin;
    }
    // Moves to a new page when h does not fit below y.
    void fit(double h)
    {
        if (y + h > bottom)
            newPage();
    }
};

const Style kindStyle{9, QFont::DemiBold, accent, 1.4};
const Style titleStyle{24, QFont::DemiBold, grey(0.12)};
const Style dateStyle{10.5, QFont::Normal, grey(0.45)};
const Style sectionStyle{9.5, QFont::DemiBold, accent, 1.2};
const Style paragraphStyle{11.5, QFont::Normal, grey(0.12)};
const Style stageStyle{13, QFont::DemiBold, grey(0.12)};
const Style goalStyle{10.5, QFont::Normal, grey(0.45), 0, true};
const Style detailStyle{10, QFont::Normal, grey(0.45)};

void drawText(MinutesCursor &c, const QString &text, const Style &s, double after)
{
    const double h = c.height(text, s, textW);
    c.fit(h);
    c.draw(text, s, margin, c.y, textW, h);
    c.y += h + after;
}

void drawMinutesHeader(MinutesCursor &c, const Meeting &m)
{
    drawText(c, m.source == QStringLiteral("call") ? uiText("ПРОТОКОЛ РАЗГОВОРА") : uiText("ПРОТОКОЛ СОВЕЩАНИЯ"),
             kindStyle, 6);
    drawText(c, m.title, titleStyle, 4);
    const bool english = appLanguageIsEnglish();
    const QString pattern = QStringLiteral("d MMMM yyyy, HH:mm");
    const DateFormatter formatter(english ? localizedDateFormat(pattern, true) : pattern,
                                  QLocale(english ? QStringLiteral("en_US") : QStringLiteral("ru_RU")));
    QString line = formatter.format(m.createdAt) + QStringLiteral(" · ") + m.durationText();
    QStringList people;
    for (const Speaker &s : m.speakers)
        if (!s.name.startsWith(QStringLiteral("Голос")) && !s.name.startsWith(QStringLiteral("Speaker ")))
            people << s.name;
    if (!people.isEmpty())
        line += QStringLiteral(" · ") + people.join(QStringLiteral(", "));
    drawText(c, line, dateStyle, 14);
    c.painter.setPen(QPen(accent, 2));
    c.painter.drawLine(QPointF(margin, c.y), QPointF(pageW - margin, c.y));
    c.y += 6;
}

void drawSectionTitle(MinutesCursor &c, const QString &title)
{
    c.fit(60);
    c.y += 18;
    drawText(c, title.toUpper(), sectionStyle, 8);
}

void drawParagraph(MinutesCursor &c, const QString &text)
{
    drawText(c, text, paragraphStyle, 0);
}

void drawBullet(MinutesCursor &c, const QString &text)
{
    c.fit(18);
    const double h = c.height(text, paragraphStyle, textW - 14);
    c.fit(h);
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(accent);
    c.painter.drawEllipse(QRectF(50, c.y + 6, 4, 4));
    c.painter.setBrush(Qt::NoBrush);
    c.draw(text, paragraphStyle, 62, c.y, textW - 14, h);
    c.y += h + 5;
}

void drawStageTitle(MinutesCursor &c, const QString &title, const QString &goal)
{
    c.fit(50);
    c.y += 6;
    drawText(c, title, stageStyle, 0);
    if (!goal.isEmpty()) {
        c.y += 2;
        drawText(c, goal, goalStyle, 0);
    }
    c.y += 6;
}

void drawTaskRow(MinutesCursor &c, const PlanTask &t, const QString &owner, const QString &due)
{
    const QString title = t.priority == TaskItem::Priority::Urgent ? QStringLiteral("‼ ") + t.title : t.title;
    const Style titleSt{11.5, QFont::Medium, t.done ? grey(0.45) : grey(0.12)};
    const double column = textW - 18 - 150;
    const double th = c.height(title, titleSt, column);
    double h = th;
    const bool hasDetail = t.detail.has_value();
    const double dh = hasDetail ? c.height(*t.detail, detailStyle, column) : 0;
    if (hasDetail)
        h += dh + 2;
    c.fit(h + 10);
    QPainterPath box;
    box.addRoundedRect(QRectF(49, c.y + 2, 10, 10), 2.5, 2.5);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.setPen(QPen(t.done ? accent : grey(0.7), 1));
    c.painter.drawPath(box);
    if (t.done) {
        c.painter.setPen(QPen(accent, 1.4));
        const QPointF tick[] = {{51.5, c.y + 7}, {53.5, c.y + 9.5}, {57, c.y + 4.5}};
        c.painter.drawPolyline(tick, 3);
    }
    c.draw(title, titleSt, 66, c.y, column, th);
    if (hasDetail)
        c.draw(*t.detail, detailStyle, 66, c.y + th + 2, column, dh);
    c.painter.save();
    c.painter.setClipRect(QRectF(pageW - margin - 150 + 12, c.y, 138, 30));
    c.draw(owner + u'\n' + due, detailStyle, pageW - margin - 150 + 12, c.y, 138, 30);
    c.painter.restore();
    c.y += std::max(h, 26.0) + 8;
    c.painter.setPen(QPen(grey(0.88), 0.6));
    c.painter.drawLine(QPointF(margin, c.y), QPointF(pageW - margin, c.y));
    c.y += 8;
}

void drawMinutes(MinutesCursor &c, const Meeting &m)
{
    drawMinutesHeader(c, m);
    if (!m.summary.isEmpty()) {
        drawSectionTitle(c, uiText("Кратко"));
        drawParagraph(c, m.summary);
    }
    if (!m.decisions.isEmpty()) {
        drawSectionTitle(c, uiText("Решения"));
        for (const QString &d : m.decisions)
            drawBullet(c, d);
    }
    if (!m.stages.isEmpty()) {
        drawSectionTitle(c, uiText("План"));
        for (qsizetype i = 0; i < m.stages.size(); ++i) {
            const PlanStage &stage = m.stages[i];
            drawStageTitle(c, uiText("Этап %1. %2").arg(i + 1).arg(stage.title), stage.goal);
            for (const PlanTask &t : stage.tasks) {
                const auto who = t.owner ? m.speaker(*t.owner) : std::nullopt;
                drawTaskRow(c, t, who ? who->name : QStringLiteral("—"), t.due ? dueLabel(*t.due) : uiText("без срока"));
            }
        }
    }
    if (!m.questions.isEmpty()) {
        drawSectionTitle(c, uiText("Открытые вопросы"));
        for (const QString &q : m.questions)
            drawBullet(c, q);
    }
    c.footer();
}

} // namespace

QString minutesFileName(const QString &title)
{
    return Exports::fileNameFor(uiText("Протокол — %1.pdf"), title, 60);
}

QString minutesFolder()
{
    return Exports::folderOf(QStringLiteral("minutes"));
}

int pruneMinutesExports()
{
    return Exports::pruneOlderThanADay(QStringLiteral("minutes"));
}

std::optional<QString> minutesPDF(const Meeting &meeting)
{
    return Exports::writeFresh(QStringLiteral("minutes"), minutesFileName(meeting.title), [&](QFile &file) {
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(pageW, pageH), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(uiText("Протокол: %1").arg(meeting.title));
        writer.setCreator(uiText("Дунмар"));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        MinutesCursor cursor{writer, painter};
        drawMinutes(cursor, meeting);
        return painter.end();
    });
}

} // namespace dunmar
