// The coming meetings' sheets over stores of 10 000 records, as the main
// thread sees them: the new-meeting sheet's chips and summary worked out
// again after a keystroke, its "Назначить" finding the people the phrase
// names, and the preparation brief's facts read again after a store change.
#include "assistant/MeetingTexts.h"
#include "people/PeopleStore.h"
#include "plans/ScheduleSheetModel.h"
#include "team/TeamStore.h"

#include "ManyAssignments.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int meetingsRecords = 10000;

QList<Person> manyMeetingsPeople()
{
    static const QStringList first = {"Анна", "Иван", "Пётр", "Мария", "Олег", "Семён", "Ольга", "Ян"};
    QList<Person> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < meetingsRecords; ++i) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("%1 %2").arg(first[i % first.size()]).arg(i);
        p.createdAt = now;
        p.notes << Person::Note{QUuid::createUuid(), now, QStringLiteral("Заметка %1").arg(i)};
        out << p;
    }
    return out;
}

QList<Meeting> manyPastMeetings()
{
    QList<Meeting> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < meetingsRecords; ++i) {
        Meeting m;
        m.title = QStringLiteral("Планёрка по запуску %1").arg(i);
        m.createdAt = now.addSecs(-qint64(i) * 3600);
        m.status = Meeting::Status::Ready;
        m.speakers << Speaker{0, QStringLiteral("Анна %1").arg(i % 150), 0};
        PlanStage stage;
        for (int t = 0; t < 3; ++t) {
            PlanTask task;
            task.title = QStringLiteral("Задача %1").arg(t);
            task.done = t == 0;
            stage.tasks << task;
        }
        m.stages << stage;
        out << m;
    }
    return out;
}

struct MeetingsStores {
    QTemporaryDir dir;
    PeopleStore people{QDir(dir.path()).filePath(QStringLiteral("people.json"))};
    TeamStore team{QDir(dir.path()).filePath(QStringLiteral("team.json"))};
    MeetingsStores()
    {
        people.replaceAll(manyMeetingsPeople());
        team.applyBatch(bench::manyAssignments(meetingsRecords), {});
        people.flush();
        team.flush();
    }
};

MeetingsStores &meetingsStores()
{
    static MeetingsStores s;
    return s;
}

// One keystroke in the phrase: the chips, the title and the summary's line.
void BM_SchedulePhraseKeystroke(benchmark::State &state)
{
    ScheduleSheetModel sheet;
    sheet.setPeopleStore(&meetingsStores().people);
    sheet.setTeam(&meetingsStores().team);
    sheet.applyDraft({}, QString());
    int i = 0;
    for (auto _ : state) {
        sheet.setPhrase(QStringLiteral("Встреча с Олегом завтра в 15 про диван %1").arg(i++));
        benchmark::DoNotOptimize(sheet.chips());
        benchmark::DoNotOptimize(sheet.title());
        benchmark::DoNotOptimize(sheet.whenLine());
    }
}
BENCHMARK(BM_SchedulePhraseKeystroke)->Unit(benchmark::kMillisecond);

// "Назначить": the people of a 10 000-person dossier the phrase names.
void BM_ScheduleAttendeesOfTenThousandPeople(benchmark::State &state)
{
    QStringList dossier;
    for (const Person &p : meetingsStores().people.people())
        dossier << p.name;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ScheduleSheetModel::attendeesFor({}, QStringLiteral("Встреча с Олегом завтра в 15 про диван"), dossier));
}
BENCHMARK(BM_ScheduleAttendeesOfTenThousandPeople)->Unit(benchmark::kMillisecond);

// The brief's facts over 10 000 meetings and 10 000 assignments, none of the
// meetings related, so that every one is looked at.
void BM_BriefFactsOverTenThousand(benchmark::State &state)
{
    const QList<Meeting> meetings = manyPastMeetings();
    QList<AskContext::Assignment> assignments;
    for (const Delegation &d : meetingsStores().team.items())
        assignments << AskContext::Assignment{d.title, d.person, d.due, d.done, std::nullopt, d.state};
    const MeetingTexts::FindPerson find = [](const QString &name) -> std::optional<MeetingTexts::PersonLines> {
        const auto person = meetingsStores().people.findByName(name);
        if (!person)
            return std::nullopt;
        return MeetingTexts::PersonLines{person->notes.isEmpty() ? QString() : person->notes.last().text,
                                         person->metWhere, person->name};
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeetingTexts::personBriefText({QStringLiteral("Ольга 7"), QStringLiteral("Иван 1")},
                                                               QStringLiteral("Разбор бюджета"), meetings,
                                                               assignments, find, now));
}
BENCHMARK(BM_BriefFactsOverTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
