// The vocabulary's main-thread work: suggestions over 3 000 texts (goal under
// 5 ms), the anonymising of a 30 000-character answer with 300 known names
// (goal under 30 ms) and a list of 2 000 words laid out (no frame over 16 ms).
#include "cloud/TrainingSample.h"
#include "vocabulary/VocabularyWords.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

const char *const kWords[] = {"созвон", "с", "Газпромом", "по", "CRM", "и", "отчёт", "для", "Северстали", "Jira",
                              "обсудили", "Ламинат", "сроки", "поставки", "Керамзит", "Wildberries", "задача"};

QString sentence(QRandomGenerator &rng, int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
    return out.join(u' ');
}

void SuggestionsOver3000Texts(benchmark::State &state)
{
    QRandomGenerator rng(3000);
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts << sentence(rng, 14);
    const QStringList vocabulary{QStringLiteral("Озон"), QStringLiteral("ПЭК")};
    QStringList people;
    for (int i = 0; i < 200; ++i)
        people << QStringLiteral("Человек %1").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(vocabulary::suggestions(texts, vocabulary, people, false));
}
BENCHMARK(SuggestionsOver3000Texts)->Unit(benchmark::kMillisecond);

void ScrubWith300KnownNames(benchmark::State &state)
{
    QRandomGenerator rng(30000);
    QStringList names;
    const char *first[] = {"Иван", "Мария", "Олег", "Анна", "Пётр", "Елена", "Сергей", "Ольга", "Дмитрий", "Ирина"};
    const char *last[] = {"Петров", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева"};
    for (int i = 0; i < 300; ++i)
        names << QString::fromUtf8(first[i % 10]) + u' ' + QString::fromUtf8(last[i % 6]) + QString::number(i);
    QString text;
    while (text.size() < 30000)
        text += sentence(rng, 12) + QStringLiteral(". Позвонить ") + names[rng.bounded(300)]
                + QStringLiteral(" на +7 912 345-67-89 в 14:30, почта ivan@example.ru. ");
    text.truncate(30000);
    for (auto _ : state) {
        training::Aliases aliases;
        benchmark::DoNotOptimize(training::scrub(text, aliases, names));
    }
}
BENCHMARK(ScrubWith300KnownNames)->Unit(benchmark::kMillisecond);

// The list card's layout: a Flow of 2 000 chips, made and laid out once.
void ListOf2000WordsLaidOut(benchmark::State &state)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Flow {
            width: 700
            spacing: 6
            property var words: []
            Repeater {
                model: parent.words
                Rectangle {
                    required property string modelData
                    width: label.implicitWidth + 30; height: label.implicitHeight + 12; radius: 9
                    Text { id: label; x: 10; y: 6; text: parent.modelData; font.pixelSize: 13 }
                }
            }
        })", QUrl());
    QStringList words;
    for (int i = 0; i < 2000; ++i)
        words << QStringLiteral("Слово%1").arg(i);
    for (auto _ : state) {
        std::unique_ptr<QObject> flow(component.create());
        if (!flow) {
            state.SkipWithError("the list did not load");
            return;
        }
        flow->setProperty("words", words);
        auto *item = qobject_cast<QQuickItem *>(flow.get());
        benchmark::DoNotOptimize(item->implicitHeight());
    }
}
BENCHMARK(ListOf2000WordsLaidOut)->Unit(benchmark::kMillisecond);

} // namespace
