// The assistant's main-thread work: each typed request under 1 ms to read by
// the rules, a 4 000-character paste under 16 ms; at 10 000 tasks, 2 000
// reminders, 500 events and 5 000 people the searches, the candidates, the
// summary with the prompt and a month's agenda under 16 ms; the ask context
// over 200 meetings of 300 turns under 16 ms (or it moves off the main thread).
#include "assistant/AgendaAnswer.h"
#include "assistant/AskContext.h"
#include "assistant/AssistantPrompt.h"
#include "assistant/PersonCandidates.h"
#include "assistant/Search.h"
#include "assistant/StoreExecutors.h"
#include "assistant/VoiceCommand.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

const QDateTime now(QDate(2026, 3, 11), QTime(14, 20), QTimeZone("Europe/Moscow"));
QString u(const char *s) { return QString::fromUtf8(s); }

const QStringList requests = {
    u("напомни завтра в 10 позвонить маме"), u("встреча с Иваном завтра в 10 и послезавтра в 12"),
    u("назначь встречу с Иваном завтра в 15 на полчаса про бюджет"), u("что у меня на этой неделе?"),
    u("отмени встречу с Олегом"), u("meeting with Anna tomorrow at 3pm for 1.5 hours about hiring"),
    u("remind me tomorrow to call mom"), u("покажи мои задачи"), u("купить молоко"),
    u("слушай, закинь на пятницу созвон с Олегом часика в три"),
};

QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QString::fromUtf8("Имя%1 Фамилия%2").arg(i).arg(i % 97));
    return out;
}

void BM_ParseRequest(benchmark::State &state)
{
    const QString text = requests[state.range(0)];
    const QStringList known = names(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(VoiceCommand::parse(text, known, now));
}
BENCHMARK(BM_ParseRequest)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// A pasted text of 4 000 characters; range 1 pastes one that names sixty
// meetings with days and times, which the rules split into sixty phrases.
void BM_ParsePaste(benchmark::State &state)
{
    const QString piece = state.range(0) ? u("встреча завтра в 10, потом напомни купить хлеб и позвонить Олегу ")
                                         : u("Коллеги, по итогам квартала продажи выросли, отчёт приложен, жду замечаний. ");
    QString paste;
    while (paste.size() < 4000)
        paste += piece;
    paste.truncate(4000);
    for (auto _ : state)
        benchmark::DoNotOptimize(VoiceCommand::parse(paste, {}, now));
}
BENCHMARK(BM_ParsePaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QStringList taskTexts()
{
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts.append(QString::fromUtf8("Задача номер %1 про отчёт по продажам и бюджет %2").arg(i).arg(i % 37));
    return texts;
}

// A search as the executors make it: the store's keys kept from the last search.
void BM_SearchTenThousandTasks(benchmark::State &state)
{
    const QStringList texts = taskTexts();
    SearchKeyCache cache;
    cache.keys(texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(assistant::searchItems(u("отчёт по продажам"), cache.keys(texts), 0.3));
}
BENCHMARK(BM_SearchTenThousandTasks)->Unit(benchmark::kMillisecond);

// The first search after one task changed: only that text is worked out again.
void BM_SearchAfterAChange(benchmark::State &state)
{
    QStringList texts = taskTexts();
    SearchKeyCache cache;
    cache.keys(texts);
    int round = 0;
    for (auto _ : state) {
        texts[round % texts.size()] = QString::fromUtf8("Изменённая задача %1").arg(round);
        ++round;
        benchmark::DoNotOptimize(assistant::searchItems(u("отчёт по продажам"), cache.keys(texts), 0.3));
    }
}
BENCHMARK(BM_SearchAfterAChange)->Unit(benchmark::kMillisecond);

// A task move's search: each word also through its root, the keys kept.
void BM_MoveSearchTenThousandTasks(benchmark::State &state)
{
    const QStringList texts = taskTexts();
    SearchKeyCache cache;
    cache.keys(texts, withWordRoots);
    for (auto _ : state) {
        const RootedQuery query(u("отчёт по продажам"));
        const QList<SearchKey> keys = cache.keys(texts, withWordRoots);
        int found = 0;
        for (const SearchKey &key : keys)
            found += query.score(key) >= 0.5;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MoveSearchTenThousandTasks)->Unit(benchmark::kMillisecond);

// The very first search, with no keys kept.
void BM_SearchWithNoKeysKept(benchmark::State &state)
{
    const QStringList texts = taskTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(assistant::searchItems(u("отчёт по продажам"), texts, 0.3));
}
BENCHMARK(BM_SearchWithNoKeysKept)->Unit(benchmark::kMillisecond);

void BM_CandidatesFiveThousandPeople(benchmark::State &state)
{
    PeopleSources sources;
    for (int i = 0; i < 5000; ++i)
        sources.dossier.append({QUuid::createUuid(), QString::fromUtf8("Человек%1").arg(i), std::nullopt});
    sources.dossier.append({QUuid::createUuid(), u("Олег"), std::nullopt});
    for (auto _ : state)
        benchmark::DoNotOptimize(personCandidates(u("Олег"), sources));
}
BENCHMARK(BM_CandidatesFiveThousandPeople)->Unit(benchmark::kMillisecond);

void BM_SummaryAndPrompt(benchmark::State &state)
{
    AssistantPrompt::SummaryData d;
    for (int i = 0; i < 2000; ++i)
        d.reminders.append({QString::fromUtf8("Напоминание %1").arg(i), now.addSecs(i * 600)});
    for (int i = 0; i < 10000; ++i)
        d.tasks.append({QString::fromUtf8("Задача %1").arg(i), u("завтра")});
    QList<AssistantPrompt::UpcomingEvent> events;
    for (int i = 0; i < 500; ++i)
        events.append({QString::fromUtf8("Встреча %1").arg(i), now.addSecs(i * 3600), false, {u("Олег")}});
    const QStringList known = names(5000);
    for (auto _ : state) {
        const QString summary = AssistantPrompt::appStateSummary(d, now, false);
        benchmark::DoNotOptimize(AssistantPrompt::systemText(now, known, summary,
                                                             AssistantPrompt::upcomingMeetingLines(events, now, false), false));
    }
}
BENCHMARK(BM_SummaryAndPrompt)->Unit(benchmark::kMillisecond);

void BM_MonthAgenda(benchmark::State &state)
{
    AgendaData d;
    d.calendarAccess = true;
    for (int i = 0; i < 500; ++i)
        d.events.append({QString::fromUtf8("Встреча %1").arg(i), now.addSecs(i * 5000), false, {u("Олег")}});
    for (int i = 0; i < 10000; ++i)
        d.tasks.append({QString::fromUtf8("Задача %1").arg(i), i % 2 == 0, now.addDays(i % 60)});
    for (int i = 0; i < 2000; ++i)
        d.reminders.append({QString::fromUtf8("Напоминание %1").arg(i), now.addSecs(i * 1800), true});
    const QDateTime from = now.date().startOfDay(now.timeZone());
    for (auto _ : state)
        benchmark::DoNotOptimize(agendaAnswer(from, from.addMonths(1), false, d, now));
}
BENCHMARK(BM_MonthAgenda)->Unit(benchmark::kMillisecond);

void BM_AskContext(benchmark::State &state)
{
    QList<Meeting> meetings;
    for (int m = 0; m < 200; ++m) {
        Meeting meeting;
        meeting.title = QString::fromUtf8("Совещание %1 про бюджет").arg(m);
        meeting.status = Meeting::Status::Ready;
        meeting.createdAt = now.addDays(-m);
        meeting.summary = u("Обсудили бюджет, запуск и найм");
        for (int t = 0; t < 300; ++t) {
            Turn turn;
            turn.speaker = t % 3;
            turn.start = t * 10;
            turn.text = QString::fromUtf8("Реплика %1 о запуске продукта и рекламе в апреле").arg(t);
            meeting.turns.append(turn);
        }
        meetings.append(meeting);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(AskContext::build(u("что решили про запуск рекламы"), meetings, {}, {}, now));
}
BENCHMARK(BM_AskContext)->Unit(benchmark::kMillisecond);

} // namespace
