// Every preference change writes its suite at once; this keeps that cheap.
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QJsonValue>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_SettingsWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    dunmar::SettingsSuite suite("bench", QDir(dir.path()).filePath("s.json"));
    for (int i = 0; i < state.range(0); ++i)
        suite.setValue(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
    qint64 n = 0;
    for (auto _ : state)
        suite.setValue(QStringLiteral("counter"), ++n);
}
BENCHMARK(BM_SettingsWrite)->Arg(10)->Arg(200);

static void BM_SettingsDecode(benchmark::State &state)
{
    const QVariantMap map{{"a", true}, {"b", qint64(5)}, {"c", QStringLiteral("текст")}, {"d", QVariantList{1.5, 2.5}}};
    const QJsonValue encoded = dunmar::SettingsSuite::encode(map);
    for (auto _ : state)
        benchmark::DoNotOptimize(dunmar::SettingsSuite::decode(encoded));
}
BENCHMARK(BM_SettingsDecode);
