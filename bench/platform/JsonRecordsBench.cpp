// Reading a file of 10 000 records, as a store does when it is made: the
// whole-document parse, the parse in pieces, and readArray with a light decode.
#include "platform/JsonCoding.h"
#include "platform/JsonListParse.h"
#include "platform/JsonRecords.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int records = 10000;

struct Fixture {
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath("records.json");
    QByteArray bytes;
    Fixture()
    {
        QJsonArray a;
        for (int i = 0; i < records; ++i) {
            QJsonObject o;
            o.insert(QLatin1StringView("id"), json::fromUuid(QUuid::createUuid()));
            o.insert(QLatin1StringView("title"), QStringLiteral("Запись номер %1, \"в кавычках\" [и скобках]").arg(i));
            o.insert(QLatin1StringView("createdAt"), 8e8 + i * 60.5);
            o.insert(QLatin1StringView("done"), i % 4 == 0);
            if (i % 3 == 0)
                o.insert(QLatin1StringView("tags"), QJsonArray{QStringLiteral("a"), QStringLiteral("б")});
            a.append(o);
        }
        bytes = QJsonDocument(a).toJson(QJsonDocument::Compact);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

struct Record {
    QString title;
    QDateTime createdAt;
};

void BM_ParseWhole(benchmark::State &state)
{
    const QByteArray &bytes = fixture().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).array().size());
}

void BM_ParseInPieces(benchmark::State &state)
{
    const QByteArray &bytes = fixture().bytes;
    const int parts = JsonListParse::partsFor(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonListParse::parse(bytes, parts)->size());
}

void BM_ReadArray(benchmark::State &state)
{
    const QString &path = fixture().path;
    for (auto _ : state) {
        auto read = JsonRecords::readArray<Record>(path, [](const QJsonObject &o) {
            return std::optional<Record>(Record{json::string(o, QLatin1StringView("title")),
                                                json::date(o, QLatin1StringView("createdAt"))});
        });
        benchmark::DoNotOptimize(read.records.size());
    }
}

} // namespace

BENCHMARK(BM_ParseWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseInPieces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadArray)->Unit(benchmark::kMillisecond)->UseRealTime();
