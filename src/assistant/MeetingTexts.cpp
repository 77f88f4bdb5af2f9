#include "assistant/MeetingTexts.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "llm/TextModel.h"
#include "meetings/MeetingPlan.h"
#include "platform/Clock.h"
#include "tasks/DueLabels.h"

#include <QMap>

namespace dunmar::MeetingTexts {

namespace {

bool sharesWord(const QSet<QString> &a, const QSet<QString> &b)
{
    for (const QString &w : a) {
        if (b.contains(w))
            return true;
    }
    return false;
}

// The text in lower case as QString::toLower gives it, written into `into`,
// whose storage is reused from call to call: Latin and Cyrillic letters lower
// one for one, so such text needs no new string; any other goes through toLower.
const QString &loweredInto(const QString &text, QString &into)
{
    into.resize(text.size());
    QChar *out = into.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (c >= 0x400 && c <= 0x52F) {
            out[i] = QChar(c).toLower();
        } else {
            into = text.toLower();
            return into;
        }
    }
    return into;
}

// ", до <day>" for a due task; a day gone by reads ", просрочено".
QString dueSuffix(const std::optional<QDateTime> &due)
{
    if (!due)
        return {};
    const Clock &clock = Clock::instance();
    if (due->isValid() && clock.localNow().date() > due->toTimeZone(clock.timeZone()).date())
        return uiText(", просрочено");
    return uiText(", до %1").arg(dueLabel(*due).toLower());
}

} // namespace

QList<Meeting> relatedMeetings(const QList<Meeting> &meetings, const QSet<QString> &names, const QString &topic,
                               qsizetype limit)
{
    const QSet<QString> words = keywordSet(topic);
    QList<Meeting> out;
    QString lower;
    for (const Meeting &m : meetings) {
        if (limit >= 0 && out.size() >= limit)
            break;
        if (m.status != Meeting::Status::Ready)
            continue;
        const bool spoke = !names.isEmpty() && std::any_of(m.speakers.cbegin(), m.speakers.cend(), [&](const Speaker &s) {
            return names.contains(loweredInto(s.name, lower));
        });
        if (spoke) {
            out.append(m);
            continue;
        }
        // A keyword is the start of a word, so a title that holds none of the
        // topic's keywords as text shares none: its keywords are not worked out.
        if (words.isEmpty())
            continue;
        loweredInto(m.title, lower);
        if (std::none_of(words.cbegin(), words.cend(), [&](const QString &w) { return lower.contains(w); }))
            continue;
        if (sharesWord(keywordSet(m.title), words))
            out.append(m);
    }
    return out;
}

QStringList personBriefText(const QStringList &attendees, const QString &topic, const QList<Meeting> &meetings,
                            const QList<AskContext::Assignment> &assignments, const FindPerson &findPerson,
                            const QDateTime &now)
{
    QStringList lines;
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    QSet<QString> names;
    for (const QString &name : attendees) {
        names.insert(name.toLower());
        QList<AskContext::Assignment> open;
        const QString wanted = name.toLower();
        QString lower;
        for (const auto &a : assignments) {
            if (!a.done && loweredInto(a.person, lower) == wanted)
                open.append(a);
        }
        if (!open.isEmpty()) {
            const qint64 overdue = std::count_if(open.cbegin(), open.cend(), [&](const auto &a) {
                return a.due && a.due->toTimeZone(zone).date() < today;
            });
            QStringList titles;
            for (const auto &a : open.mid(0, 2))
                titles.append(a.title);
            const QString late = overdue ? uiText(", просрочено %1").arg(overdue) : QString();
            lines.append(uiText("%1: %2 %3%4 — %5")
                             .arg(name, QString::number(open.size()),
                                  pluralForm(open.size(), "открытое поручение", "открытых поручения", "открытых поручений"), late,
                                  titles.join(QStringLiteral("; "))));
        }
        if (const auto person = findPerson ? findPerson(name) : std::nullopt) {
            if (!person->lastNote.isEmpty())
                lines.append(uiText("%1, заметка: %2").arg(name, person->lastNote));
            if (!person->metWhere.isEmpty())
                lines.append(uiText("%1: познакомились — %2").arg(name, person->metWhere));
        }
    }
    for (const Meeting &m : relatedMeetings(meetings, names, topic, 2)) {
        const auto tasks = m.allTasks();
        const qint64 open = std::count_if(tasks.cbegin(), tasks.cend(), [](const PlanTask &t) { return !t.done; });
        lines.append(uiText("Прошлая встреча «%1», %2: %3 %4")
                         .arg(m.title, m.dateText(), QString::number(open),
                              pluralForm(open, "задача не закрыта", "задачи не закрыты", "задач не закрыто")));
    }
    return lines;
}

QString summaryText(const Meeting &m, const QString &myName)
{
    QStringList lines{uiText("Итоги: %1 (%2)").arg(m.title, m.dateText())};
    if (!m.decisions.isEmpty()) {
        lines.append(uiText("\nРешили:"));
        for (const QString &d : m.decisions)
            lines.append(QStringLiteral("• ") + d);
    }
    QMap<QString, QList<PlanTask>> groups;
    for (const PlanTask &t : m.allTasks()) {
        if (t.done)
            continue;
        QString owner = uiText("Без ответственного");
        if (t.owner) {
            if (const auto s = m.speaker(*t.owner))
                owner = s->name;
        }
        groups[owner].append(t);
    }
    if (!groups.isEmpty()) {
        lines.append(uiText("\nКто что делает:"));
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            lines.append(it.key() + u':');
            for (const PlanTask &t : it.value())
                lines.append(QStringLiteral("  — ") + t.title + dueSuffix(t.due));
        }
    }
    if (!m.questions.isEmpty()) {
        lines.append(uiText("\nОткрытые вопросы:"));
        for (const QString &q : m.questions)
            lines.append(QStringLiteral("• ") + q);
    }
    if (!myName.isEmpty())
        lines.append(QStringLiteral("\n— ") + myName);
    return lines.join(u'\n');
}

QString briefSystemText(bool english)
{
    if (english)
        return QStringLiteral("You are Dunmar, a work assistant. You are preparing the person for a meeting. Using the data below, write briefly, in English:\n1) What was agreed before and what of it hasn't been done.\n2) What to ask or discuss — 3–5 points.\n3) What's important to remember about the people.\nNo introductions, use lists, stick to the data. If there's little data, say so and suggest 2–3 general questions on the meeting's topic.");
    return QString::fromUtf8("Ты — Дунмар, помощник по работе. Готовишь человека к встрече. По данным ниже напиши коротко, по-русски:\n1) О чём договаривались раньше и что из этого не сделано.\n2) Что спросить или обсудить — 3–5 пунктов.\n3) Что важно помнить о людях.\nБез вступлений, списками, только по данным. Если данных мало — так и скажи и предложи 2–3 общих вопроса по теме встречи.");
}

QString followUpSystemText(bool english)
{
    if (english)
        return QStringLiteral("You write a business email to the attendees after a meeting on the person's behalf. In English, polite and brief: a greeting, 1–2 sentences about the meeting, the decisions as a list, the tasks with owners and deadlines, the next step and a sign-off. No filler or corporate jargon, don't make anything up. Only the text of the email.");
    return QString::fromUtf8("Ты пишешь деловое письмо участникам по итогам встречи от имени человека. По-русски, вежливо и коротко: приветствие, 1–2 предложения о встрече, решения списком, задачи с ответственными и сроками, следующий шаг и подпись. Без воды и канцелярита, ничего не выдумывай. Только текст письма.");
}

QString followUpUserText(const Meeting &meeting, const QString &myName, bool english)
{
    QString text = summaryText(meeting, myName);
    if (!meeting.summary.isEmpty())
        text += (english ? QStringLiteral("\n\nSummary: ") : QString::fromUtf8("\n\nВыжимка: ")) + meeting.summary;
    if (!myName.isEmpty())
        text += (english ? QStringLiteral("\nSign as: ") : QString::fromUtf8("\nПодпись: ")) + myName;
    return text;
}

QCoro::Task<std::optional<QString>> meetingBrief(TextModel *model, CalendarMeeting event, QList<Meeting> meetings,
                                                 QList<TaskItem> tasks, QList<AskContext::Assignment> assignments,
                                                 FindPerson findPerson, QDateTime now)
{
    if (!model)
        co_return std::nullopt;
    const bool english = appLanguageIsEnglish();
    QSet<QString> names;
    for (const QString &p : event.people)
        names.insert(p.toLower());
    QList<Meeting> chosen = relatedMeetings(meetings, names, event.title);
    chosen.append(meetings.mid(0, 3));
    QList<AskContext::Assignment> theirs;
    for (const auto &a : assignments) {
        if (names.contains(a.person.toLower()))
            theirs.append(a);
    }
    const QString query = event.title + u' ' + event.people.join(u' ');
    const QString context = AskContext::build(query, chosen, tasks, theirs, now).text;
    QStringList notes;
    for (const QString &p : event.people) {
        if (const auto person = findPerson ? findPerson(p) : std::nullopt)
            notes.append(person->notesLine);
    }
    const QString start = cachedDateFormatter(QStringLiteral("dMMMHHmm"), english ? QStringLiteral("en_US") : QStringLiteral("ru_RU"), true)
                              .format(event.start, now.timeZone());
    QString user = (english ? QStringLiteral("MEETING: ") : QString::fromUtf8("ВСТРЕЧА: ")) + event.title + QStringLiteral(", ") + start
                   + (english ? QStringLiteral(", attendees: ") : QString::fromUtf8(", участники: ")) + event.people.join(QStringLiteral(", "))
                   + u'\n';
    if (!notes.isEmpty())
        user += (english ? QStringLiteral("NOTES ABOUT PEOPLE:\n") : QString::fromUtf8("ЗАМЕТКИ О ЛЮДЯХ:\n")) + notes.join(u'\n') + u'\n';
    user += context;
    co_return co_await model->complete(briefSystemText(english), user, 700, 0.3f);
}

QCoro::Task<std::optional<QString>> writeFollowUpEmail(TextModel *model, Meeting meeting, QString myName)
{
    return writeFollowUpEmail(model, std::move(meeting), std::move(myName), appLanguageIsEnglish());
}

QCoro::Task<std::optional<QString>> writeFollowUpEmail(TextModel *model, Meeting meeting, QString myName, bool english)
{
    if (!model)
        co_return std::nullopt;
    co_return co_await model->complete(followUpSystemText(english), followUpUserText(meeting, myName, english), 900, 0.3f);
}

} // namespace dunmar::MeetingTexts
