#include "FuzzTargets.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

using Entry = int (*)(const std::uint8_t *, std::size_t);

// How a seed is damaged: its bytes only, or half the time one value of its
// JSON tree (of the whole file, or of a tensor file's header).
enum class Shape { Bytes, Json, TensorHeader };

struct Target
{
    const char *name; // its folder under seeds/
    Entry entry;
    Shape shape;
    quint32 seed;
    int rounds;
    int reachPercent; // of the mutated inputs that must still decode
};

QList<QByteArray> seeds(const char *target)
{
    QList<QByteArray> out;
    const QDir dir(QStringLiteral(DUNMAR_FUZZ_SEEDS "/") + QLatin1String(target));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        out << test::readFile(dir.filePath(name));
    return out;
}

int run(Entry entry, const QByteArray &bytes)
{
    return entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

QByteArray jsonText(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

QJsonValue jsonTree(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QByteArray mutated(test::Mutator &m, const QByteArray &seed, Shape shape)
{
    if (shape == Shape::Json && m.chance(50))
        return jsonText(m.mutate(jsonTree(seed), 1 + m.below(2)));
    if (shape == Shape::TensorHeader && m.chance(50)) {
        // An 8-byte little-endian header length, the header, the tensor bytes.
        qsizetype length = 0;
        for (int i = 7; i >= 0; --i)
            length = (length << 8) | quint8(seed[i]);
        const QByteArray header = jsonText(m.mutate(jsonTree(seed.mid(8, length)), 1 + m.below(2)));
        QByteArray image(8, '\0');
        for (int i = 0; i < 8; ++i)
            image[i] = char((quint64(header.size()) >> (8 * i)) & 0xff);
        return image + header + seed.mid(8 + length);
    }
    QByteArray bytes = seed;
    for (int n = 1 + m.below(3); n > 0; --n)
        bytes = m.mutateBytes(bytes);
    return bytes;
}

class FuzzSeeded : public ::testing::TestWithParam<Target>
{
};

} // namespace

// Every seed decodes whole; then seeded mutations of the seeds go through the
// same entry the libFuzzer programs run, and enough of them still decode to
// show that the checks were reached.
TEST_P(FuzzSeeded, MutatedSeedsKeepTheInvariants)
{
    const Target target = GetParam();
    const QList<QByteArray> valid = seeds(target.name);
    ASSERT_FALSE(valid.isEmpty()) << target.name;
    for (const QByteArray &seed : valid)
        ASSERT_EQ(run(target.entry, seed), 1) << target.name;

    test::Mutator mutator(target.seed);
    test::ReachCount reach;
    for (int round = 0; round < target.rounds; ++round)
        reach.count(run(target.entry, mutated(mutator, valid[mutator.below(int(valid.size()))], target.shape)) == 1);
    EXPECT_TRUE(reach.atLeast(target.reachPercent)) << target.name << ": " << reach.reached << " of " << reach.tried;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeded,
    ::testing::Values(Target{"safetensors_header", fuzz::safetensorsHeader, Shape::TensorHeader, 1101, 4000, 10},
                      Target{"tokenizer_json", fuzz::tokenizerJson, Shape::Json, 1102, 2000, 10},
                      Target{"json_list", fuzz::jsonList, Shape::Json, 1103, 1500, 20},
                      Target{"board_merge", fuzz::boardMerge, Shape::Json, 1104, 3000, 20},
                      Target{"vcard", fuzz::vcard, Shape::Bytes, 1105, 3000, 30},
                      Target{"meeting_file", fuzz::meetingFile, Shape::Json, 1106, 3000, 10},
                      Target{"chat_image", fuzz::chatImage, Shape::Bytes, 1107, 1500, 10},
                      Target{"chat_sealed_file", fuzz::chatSealedFile, Shape::Bytes, 1108, 300, 100},
                      Target{"hub_listing", fuzz::hubListing, Shape::Json, 1109, 2000, 30}),
    [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });
