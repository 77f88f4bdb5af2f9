#include "meetings/MinutesPdf.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/PdfPages.h"
#include "kit/UiText.h"
#include "platform/ExportFiles.h"
#include "tasks/DueLabels.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace dunmar {

namespace {

using pdf::PageCursor;
using pdf::TextStyle;

const TextStyle kindStyle{9, QFont::DemiBold, pdf::accent(), 1.4};
const TextStyle titleStyle{24, QFont::DemiBold, pdf::ink()};
const TextStyle dateStyle{10.5, QFont::Normal, pdf::muted()};
const TextStyle paragraphStyle{11.5, QFont::Normal, pdf::ink()};
const TextStyle stageStyle{13, QFont::DemiBold, pdf::ink()};
const TextStyle goalStyle{10.5, QFont::Normal, pdf::muted(), 0, pdf::Face::Text, true};
const TextStyle detailStyle{10, QFont::Normal, pdf::muted()};

void drawMinutesHeader(PageCursor &c, const Meeting &m)
{
    c.flow(m.source == QStringLiteral("call") ? uiText("ПРОТОКОЛ РАЗГОВОРА") : uiText("ПРОТОКОЛ СОВЕЩАНИЯ"), kindStyle,
           6);
    c.flow(m.title, titleStyle, 4);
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
    c.flow(line, dateStyle, 14);
    c.painter.setPen(QPen(pdf::accent(), 2));
    c.painter.drawLine(QPointF(pdf::margin, c.y), QPointF(pdf::pageWidth - pdf::margin, c.y));
    c.y += 6;
}

void drawStageTitle(PageCursor &c, const QString &title, const QString &goal)
{
    c.fit(50);
    c.y += 6;
    c.flow(title, stageStyle, 0);
    if (!goal.isEmpty()) {
        c.y += 2;
        c.flow(goal, goalStyle, 0);
    }
    c.y += 6;
}

void drawTaskRow(PageCursor &c, const PlanTask &t, const QString &owner, const QString &due)
{
    const QString title = t.priority == TaskItem::Priority::Urgent ? QStringLiteral("‼ ") + t.title : t.title;
    const TextStyle titleSt{11.5, QFont::Medium, t.done ? pdf::muted() : pdf::ink()};
    const double column = pdf::textWidth - 18 - 150;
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
    c.painter.setPen(QPen(t.done ? pdf::accent() : pdf::grey(0.7), 1));
    c.painter.drawPath(box);
    if (t.done) {
        c.painter.setPen(QPen(pdf::accent(), 1.4));
        const QPointF tick[] = {{51.5, c.y + 7}, {53.5, c.y + 9.5}, {57, c.y + 4.5}};
        c.painter.drawPolyline(tick, 3);
    }
    c.block(title, titleSt, 66, c.y, column);
    if (hasDetail)
        c.block(*t.detail, detailStyle, 66, c.y + th + 2, column);
    const double whoX = pdf::pageWidth - pdf::margin - 150 + 12;
    c.painter.save();
    c.painter.setClipRect(QRectF(whoX, c.y, 138, 30));
    c.block(owner + u'\n' + due, detailStyle, whoX, c.y, 138);
    c.painter.restore();
    c.y += std::max(h, 26.0) + 8;
    c.painter.setPen(QPen(pdf::rule(), 0.6));
    c.painter.drawLine(QPointF(pdf::margin, c.y), QPointF(pdf::pageWidth - pdf::margin, c.y));
    c.y += 8;
}

void drawMinutes(PageCursor &c, const Meeting &m)
{
    drawMinutesHeader(c, m);
    if (!m.summary.isEmpty()) {
        c.sectionTitle(uiText("Кратко"));
        c.flow(m.summary, paragraphStyle, 0);
    }
    if (!m.decisions.isEmpty()) {
        c.sectionTitle(uiText("Решения"));
        for (const QString &d : m.decisions)
            c.bullet(d, paragraphStyle);
    }
    if (!m.stages.isEmpty()) {
        c.sectionTitle(uiText("План"));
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
        c.sectionTitle(uiText("Открытые вопросы"));
        for (const QString &q : m.questions)
            c.bullet(q, paragraphStyle);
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
        pdf::setUpPages(writer, uiText("Протокол: %1").arg(meeting.title));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        PageCursor cursor(writer, painter);
        drawMinutes(cursor, meeting);
        return painter.end();
    });
}

} // namespace dunmar
