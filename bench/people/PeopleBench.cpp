// People store operations with 10 000 dossiers, each as the main thread sees
// it (the write itself runs on the store writer's thread).
#include "people/ContactBook.h"
#include "people/ContactPickerModel.h"
#include "people/PeopleStripModel.h"
#include "people/NameRules.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int dossiers = 10000;

QList<Person> manyPeople(int n)
{
    static const QStringList first = {"Анна", "Иван", "Пётр", "Мария", "Алёна", "Дмитрий", "Ольга", "Сергей"};
    QList<Person> out;
    out.reserve(n);
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < n; ++i) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("%1 Фамилия%2").arg(first[i % first.size()]).arg(i);
        p.company = QStringLiteral("Компания %1").arg(i % 300);
        p.role = QStringLiteral("Менеджер");
        p.phone = QStringLiteral("7916%1").arg(i, 7, 10, QLatin1Char('0'));
        p.email = QStringLiteral("person%1@example.org").arg(i);
        p.createdAt = now.addSecs(-i);
        p.notes = {{QUuid::createUuid(), now.addDays(-i % 90), QStringLiteral("Заметка о встрече номер %1").arg(i)}};
        if (i % 4 == 0)
            p.followUp = now.addDays(i % 20 - 10);
        if (i % 7 == 0)
            p.account = QStringLiteral("acc-%1").arg(i);
        out << p;
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    PeopleStore store{QDir(dir.path()).filePath("people.json")};
    Fixture()
    {
        store.replaceAll(manyPeople(dossiers));
        store.flush();
    }
};

void BM_FindByID(benchmark::State &state)
{
    Fixture f;
    const QUuid last = f.store.people().last().id;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.findByID(last));
}
BENCHMARK(BM_FindByID)->Unit(benchmark::kMillisecond);

// 0: exact hit at the end; 1: the first-word pass (several: falls through);
// 2: a miss that runs all three passes.
void BM_FindByName(benchmark::State &state)
{
    Fixture f;
    const QString keys[] = {f.store.people().last().name, QStringLiteral("анна"), QStringLiteral("Никто-Никакой")};
    const QString key = keys[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.findByName(key));
}
BENCHMARK(BM_FindByName)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FindByAccount(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.findByAccount(QStringLiteral("nobody")));
}
BENCHMARK(BM_FindByAccount)->Unit(benchmark::kMillisecond);

// An existing name with a phone to fill: one lookup, one update, one save.
void BM_FindOrAdd(benchmark::State &state)
{
    Fixture f;
    const QString name = f.store.people().last().name;
    for (auto _ : state) {
        Person p = f.store.people().last();
        p.phone.reset();
        state.PauseTiming();
        f.store.replaceAll(f.store.people()); // keeps the list, re-arms the test
        f.store.flush();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.store.findOrAdd(name, QStringLiteral("79990000000")));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FindOrAdd)->Iterations(30)->Unit(benchmark::kMillisecond);

// One keystroke of the card's edit section: an update and its save.
void BM_UpdateWithSave(benchmark::State &state)
{
    Fixture f;
    Person p = f.store.people()[dossiers / 2];
    int n = 0;
    for (auto _ : state) {
        p.company = QStringLiteral("Компания ") + QString::number(++n);
        f.store.update(p);
        QCoreApplication::processEvents();
    }
    f.store.flush();
}
BENCHMARK(BM_UpdateWithSave)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DueFollowUps(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.dueFollowUps());
}
BENCHMARK(BM_DueFollowUps)->Unit(benchmark::kMillisecond);

void BM_LoadTenThousand(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(PeopleStore(f.store.path()).count());
}
BENCHMARK(BM_LoadTenThousand)->Iterations(10)->Unit(benchmark::kMillisecond);

// A 10 000-card file read and kept in the book (the work of one import,
// which runs on a worker thread).
void BM_ImportTenThousandCards(benchmark::State &state)
{
    QByteArray bytes;
    for (int i = 0; i < dossiers; ++i)
        bytes += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Фамилия%1;Имя;;;\r\nFN:Имя Фамилия%1\r\n"
                                "TEL;TYPE=CELL:+7 916 %2\r\nEMAIL:p%1@example.org\r\nEND:VCARD\r\n")
                     .arg(i)
                     .arg(i, 7, 10, QLatin1Char('0'))
                     .toUtf8();
    for (auto _ : state) {
        QTemporaryDir dir;
        ContactBook book(dir.path());
        benchmark::DoNotOptimize(book.importBytes(bytes).cards);
    }
}
BENCHMARK(BM_ImportTenThousandCards)->Iterations(3)->Unit(benchmark::kMillisecond);

// One keystroke in the contact picker's search over a 10 000-card book (on
// the main thread; the book itself is read on a worker thread).
void BM_PickerSearchKeystroke(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < dossiers; ++i)
        bytes += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Фамилия%1;Имя;;;\r\n"
                                "TEL;TYPE=CELL:+7 916 %2\r\nEND:VCARD\r\n")
                     .arg(i)
                     .arg(i, 7, 10, QLatin1Char('0'))
                     .toUtf8();
    ContactBook(dir.path()).importBytes(bytes);
    ContactPickerModel picker;
    picker.setFolder(dir.path());
    picker.reload();
    while (picker.busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    int i = 0;
    for (auto _ : state) {
        picker.setQuery((i++ % 2) ? QStringLiteral("фамилия12") : QStringLiteral("фамилия1"));
        benchmark::DoNotOptimize(picker.count());
    }
}
BENCHMARK(BM_PickerSearchKeystroke)->Unit(benchmark::kMillisecond);

// The people strip drawn again after one change of a 10 000-dossier store.
void BM_StripAfterAChange(benchmark::State &state)
{
    QTemporaryDir dir;
    PeopleStore store(QDir(dir.path()).filePath("people.json"));
    store.replaceAll(manyPeople(dossiers));
    PeopleStripModel strip(&store);
    for (auto _ : state)
        strip.refresh();
}
BENCHMARK(BM_StripAfterAChange)->Unit(benchmark::kMillisecond);

// The names the reminders tab's dictation hears, read from a 10 000-dossier
// store as the tab reads them when the microphone button is pressed.
void BM_DictationNames(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.property("names").toStringList());
}
BENCHMARK(BM_DictationNames)->Unit(benchmark::kMillisecond);

} // namespace
