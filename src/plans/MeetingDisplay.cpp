#include "plans/MeetingDisplay.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"

#include <algorithm>

namespace dunmar::meetingDisplay {

namespace {

QString capitalisedWords(const QString &text)
{
    QString out = text;
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isLetter()) {
            if (start)
                out[i] = out[i].toUpper();
            start = false;
        } else {
            start = out[i].isSpace();
        }
    }
    return out;
}

} // namespace

QString dateLabel(const QDateTime &createdAt, const QDateTime &now, bool english)
{
    const QTimeZone zone = now.timeZone();
    const QDate day = createdAt.toTimeZone(zone).date();
    const QDate today = now.date();
    if (day == today)
        return uiText("Сегодня");
    if (day == today.addDays(-1))
        return uiText("Вчера");
    const qint64 days = day.daysTo(today);
    const QString pattern = days < 7 ? QStringLiteral("EEEEEE") : QStringLiteral("d MMM");
    return capitalisedWords(ruDateFormatter(pattern, english).format(createdAt, zone));
}

QString dateLabel(const Meeting &m)
{
    const Clock &clock = Clock::instance();
    return dateLabel(m.createdAt, clock.now().toTimeZone(clock.timeZone()), appLanguageIsEnglish());
}

qint64 doneTaskCount(const Meeting &m)
{
    qint64 n = 0;
    for (const PlanStage &s : m.stages)
        for (const PlanTask &t : s.tasks)
            n += t.done ? 1 : 0;
    return n;
}

qint64 taskCount(const Meeting &m)
{
    qint64 n = 0;
    for (const PlanStage &s : m.stages)
        n += s.tasks.size();
    return n;
}

std::optional<PlanTask> nextOpenTask(const Meeting &m)
{
    for (const PlanStage &s : m.stages)
        for (const PlanTask &t : s.tasks)
            if (!t.done)
                return t;
    return std::nullopt;
}

double speakerShare(const Meeting &m, qint64 speaker)
{
    double total = 0, own = 0;
    for (const Turn &t : m.turns) {
        const double length = std::max(0.0, t.end - t.start);
        total += length;
        if (t.speaker == speaker)
            own += length;
    }
    if (total > 0)
        return own / total;
    return m.speakers.isEmpty() ? 0.0 : 1.0 / double(m.speakers.size());
}

bool isPinned(const Meeting &m)
{
    return m.pinned.value_or(false);
}

bool listOrder(const Meeting &a, const Meeting &b)
{
    return listKey(a) < listKey(b);
}

ListKey listKey(const Meeting &m)
{
    return {isPinned(m), m.createdAt.isValid() ? m.createdAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()};
}

bool isAnalysed(const Meeting &m)
{
    return !m.stages.isEmpty() || !m.turns.isEmpty() || !m.summary.isEmpty();
}

std::optional<int> currentStage(const Meeting &m)
{
    for (int i = 0; i < m.stages.size(); ++i)
        for (const PlanTask &t : m.stages[i].tasks)
            if (!t.done)
                return i;
    return std::nullopt;
}

double segmentFill(const Meeting &m, int segment)
{
    const double p = double(doneTaskCount(m)) / double(std::max<qint64>(taskCount(m), 1)) * double(m.stages.size());
    return std::clamp(p - segment, 0.0, 1.0);
}

} // namespace dunmar::meetingDisplay
