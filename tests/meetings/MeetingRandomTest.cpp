#include "MeetingTestSupport.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"
#include "platform/StrictJson.h"

#include <QDir>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// A meeting file read both ways: by the store's reader, and by the program's
// Qt path for bytes (json::parseStrict, then the record reader).
struct BothReaders {
    std::optional<Meeting> file;
    std::optional<Meeting> record;
};

BothReaders readBoth(const QByteArray &bytes)
{
    const auto doc = json::parseStrict(bytes);
    return {Meeting::fromFileBytes(bytes), doc && doc->isObject() ? Meeting::fromJson(doc->object()) : std::nullopt};
}

// The places inside the file's strings where a byte may go: after the
// opening quote up to the closing one, between whole characters.
QList<qsizetype> insideStrings(const QByteArray &bytes)
{
    QList<qsizetype> at;
    bool inside = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inside && (uchar(c) & 0xC0) != 0x80)
            at << i;
        if (inside && c == '\\') {
            ++i;
            continue;
        }
        if (c == '"')
            inside = !inside;
    }
    return at;
}

// The numbers of the file, as [start, end) outside its strings.
QList<std::pair<qsizetype, qsizetype>> numberTokens(const QByteArray &bytes)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    bool inside = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inside) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inside = false;
            continue;
        }
        if (c == '"') {
            inside = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            qsizetype end = i;
            while (end < bytes.size() && QByteArrayView("0123456789+-.eE").contains(bytes[end]))
                ++end;
            out.append({i, end});
            i = end - 1;
        }
    }
    return out;
}

QByteArray withExtraKey(QByteArray bytes, const QByteArray &value)
{
    return bytes.insert(bytes.indexOf('{') + 1, "\"extra\": " + value + ",");
}

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

TEST(MeetingRandomInput, MutatedRecordsDecodeStrictlyOrNotAtAll)
{
    test::Mutator mutator(0x5eed17);
    test::ReachCount reach;
    const Meeting valid = test::sampleMeeting();
    ASSERT_TRUE(Meeting::fromJson(valid.toJson()));
    for (int i = 0; i < 600; ++i) {
        const QJsonValue input = mutator.mutate(valid.toJson(), 1 + mutator.below(2));
        const auto m = Meeting::fromJson(input);
        reach.count(m.has_value());
        if (!m)
            continue;
        const QJsonObject o = input.toObject();
        EXPECT_EQ(m->id, json::toUuid(o["id"].toString()));
        EXPECT_EQ(m->title, o["title"].toString());
        EXPECT_GE(m->duration, 0);
        for (const PlanTask &t : m->allTasks())
            EXPECT_TRUE(int(t.priority) >= 1 && int(t.priority) <= 3);
        EXPECT_EQ(Meeting::fromJson(m->toJson()), m) << "round trip";
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}

TEST(MeetingRandomInput, ADamagedFolderKeepsEveryGoodMeeting)
{
    test::ScopedHome home;
    const QString folder = home.path() + "/meetings";
    QDir().mkpath(folder);
    test::Mutator mutator(0xf01de5);
    QSet<QUuid> good;
    int damaged = 0;
    for (int i = 0; i < 80; ++i) {
        Meeting m = test::sampleMeeting();
        m.id = QUuid::createUuid();
        QByteArray bytes = m.toFileBytes();
        if (mutator.chance(50)) {
            bytes = mutator.mutateBytes(bytes);
            if (const auto back = Meeting::fromJson(QJsonDocument::fromJson(bytes).object()); back && back->id == m.id)
                good.insert(m.id);
            else
                ++damaged;
        } else {
            good.insert(m.id);
        }
        test::writeFile(folder + "/" + json::fromUuid(m.id) + ".json", bytes);
    }
    ASSERT_GT(damaged, 5);
    MeetingStore store(folder);
    ASSERT_TRUE(test::waitFor([&] { return store.isLoaded(); }));
    QSet<QUuid> loaded;
    for (const Meeting &m : store.meetings())
        loaded.insert(m.id);
    EXPECT_EQ(loaded, good);
    EXPECT_EQ(QDir(folder).entryList({"*.unreadable-*"}).size(), damaged);
}

// The store's file reader reads exactly what the record reader reads: the
// same records from the same mutated files, the same refusals.
TEST(MeetingRandomInput, TheFileReaderAgreesWithTheRecordReader)
{
    test::Mutator mutator(0xb17e5);
    test::ReachCount reach;
    const Meeting valid = test::sampleMeeting();
    ASSERT_EQ(Meeting::fromFileBytes(valid.toFileBytes()), valid);
    for (int i = 0; i < 600; ++i) {
        const QByteArray bytes = i % 2 ? mutator.mutateBytes(valid.toFileBytes())
                                       : QJsonDocument(mutator.mutate(valid.toJson(), 1 + mutator.below(2)).toObject())
                                             .toJson(QJsonDocument::Indented);
        const auto fast = Meeting::fromFileBytes(bytes);
        reach.count(fast.has_value());
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        const auto strict = error.error == QJsonParseError::NoError ? Meeting::fromJson(doc.object()) : std::nullopt;
        EXPECT_EQ(fast, strict) << i << ": " << bytes.toStdString();
        if (fast)
            EXPECT_EQ(Meeting::fromFileBytes(fast->toFileBytes()), fast) << "round trip";
    }
    // Half the inputs are damaged bytes, which seldom still decode.
    EXPECT_TRUE(reach.atLeast(15)) << reach.reached << " of " << reach.tried;
}

// Texts of every width come out of the file reader as Qt reads them.
TEST(MeetingFileReader, TextsOfEveryWidth)
{
    Meeting m = test::sampleMeeting();
    const QStringList texts = {QString(), QStringLiteral("plain ascii"), QStringLiteral("Привет, мир"),
                               QStringLiteral("€ ₽ → «»"), QStringLiteral("🎉 emoji 𝄞 и ещё"),
                               QStringLiteral("tab\tquote\" back\\slash \u0001"), QString(500, u'ж')};
    for (const QString &text : texts) {
        m.title = text;
        m.turns[0].text = text + text;
        const auto back = Meeting::fromFileBytes(m.toFileBytes());
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(back->title, text);
        EXPECT_EQ(back->turns[0].text, text + text);
    }
}

// A turn that ends past 2^64 seconds, which Qt writes as a whole number of
// 21 digits, reads back the same by both readers.
TEST(MeetingFileReader, ALargeTimeSurvivesTheWriter)
{
    Meeting m = test::sampleMeeting();
    m.turns[0].end = 4.1020972763254581e20;
    const QByteArray bytes = m.toFileBytes();
    ASSERT_TRUE(bytes.contains("410209727632545800000")) << bytes.toStdString();
    const BothReaders read = readBoth(bytes);
    EXPECT_EQ(read.file, m);
    EXPECT_EQ(read.record, m);
}

// Raw NUL and other control bytes in a string, lone surrogates, numbers that
// over- or underflow, deep nesting: both readers refuse them, and take the
// same records from the rest.
TEST(MeetingFileReader, OneStrictnessForBothReaders)
{
    const Meeting valid = test::sampleMeeting();
    const QByteArray bytes = valid.toFileBytes();
    const QByteArray title = valid.title.toUtf8();
    ASSERT_TRUE(bytes.contains("\"" + title + "\""));
    auto withTitle = [&](const QByteArray &raw) { return QByteArray(bytes).replace("\"" + title + "\"", "\"" + raw + "\""); };
    struct Case {
        const char *name;
        QByteArray file;
        std::optional<QString> title; // none: refused
    };
    const Case cases[] = {
        {"raw NUL", withTitle(QByteArray("a\0b", 3)), std::nullopt},
        {"raw U+0001", withTitle("a\x01b"), std::nullopt},
        {"raw tab", withTitle("a\tb"), std::nullopt},
        {"raw line feed", withTitle("a\nb"), std::nullopt},
        {"raw U+001F", withTitle("a\x1f"), std::nullopt},
        {"raw DEL", withTitle("a\x7f" "b"), QString("a") + QChar(0x7f) + "b"},
        {"escaped NUL", withTitle("a\\u0000b"), QString("a") + QChar(0) + "b"},
        {"escaped tab", withTitle("a\\tb"), QStringLiteral("a\tb")},
        {"lone high surrogate", withTitle("\\ud800"), std::nullopt},
        {"lone low surrogate", withTitle("\\udc00"), std::nullopt},
        {"surrogate pair", withTitle("\\ud83d\\ude00"), QStringLiteral("😀")},
        {"unknown escape", withTitle("\\x41"), std::nullopt},
        {"overlong UTF-8", withTitle("\xc0\x80"), std::nullopt},
        {"underflow", withExtraKey(bytes, "1e-400"), std::nullopt}, // not zero, yet no double reaches it
        {"subnormal", withExtraKey(bytes, "1e-310"), std::nullopt},
        {"zero with a fraction", withExtraKey(bytes, "0.0"), valid.title},
        {"largest double", withExtraKey(bytes, "1.7976931348623157e308"), valid.title},
        {"past the largest double", withExtraKey(bytes, "1e309"), std::nullopt},
        {"2^64 - 1", withExtraKey(bytes, "18446744073709551615"), valid.title},
        {"2^64", withExtraKey(bytes, "18446744073709551616"), valid.title},
        {"24 digits", withExtraKey(bytes, "123456789012345678901234"), valid.title},
        {"310 digits", withExtraKey(bytes, "1" + QByteArray(309, '0')), std::nullopt},
        {"a point without digits", withExtraKey(bytes, "1."), std::nullopt},
        {"nesting at the limit", withExtraKey(bytes, nested(json::maxDepth - 1)), valid.title},
        {"nesting past the limit", withExtraKey(bytes, nested(json::maxDepth)), std::nullopt},
        {"byte order mark", "\xef\xbb\xbf" + bytes, std::nullopt},
        {"line feed after", bytes + "\n", valid.title},
        {"NUL after", bytes + QByteArray(1, '\0'), std::nullopt},
        {"a word after", bytes + "x", std::nullopt},
    };
    for (const Case &c : cases) {
        const BothReaders read = readBoth(c.file);
        EXPECT_EQ(read.file, read.record) << c.name;
        const std::optional<QString> title = read.file ? std::optional(read.file->title) : std::nullopt;
        EXPECT_EQ(title, c.title) << c.name;
    }
}

// The store's reader and the Qt path take the same mutated files and give
// the same records; the damage aims at what the two parsers once read
// differently: control bytes in strings, escapes, number texts, nesting.
TEST(MeetingRandomInput, BothReadersTakeTheSameMutatedFiles)
{
    test::Mutator mutator(0x0d1ff);
    test::ReachCount reach;
    const QByteArray valid = test::sampleMeeting().toFileBytes();
    ASSERT_TRUE(readBoth(valid).file);
    static const QByteArray escapes[] = {"\\u0000", "\\u001f", "\\ud800", "\\udc00", "\\ud83d\\ude00", "\\x",
                                         "\\/", "\\t", "\\u00e9", "\\"};
    static const QByteArray numbers[] = {"1e-400", "1e-310", "2.2250738585072014e-308", "0.0", "-0", "0e999", "1e309",
                                         "1.7976931348623157e308", "18446744073709551616", "-9223372036854775809",
                                         "1e19", "9e15", "8999999999999999", "1.", ".5", "01", "+1", "2", "3.0", "1E0"};
    int controlInString = 0;
    for (int i = 0; i < 800; ++i) {
        QByteArray bytes = valid;
        bool rawControl = false;
        switch (mutator.below(6)) {
        case 0: { // a raw control byte inside a string
            const QList<qsizetype> at = insideStrings(bytes);
            bytes.insert(at[mutator.below(int(at.size()))], char(mutator.chance(50) ? 0 : mutator.below(32)));
            rawControl = true;
            break;
        }
        case 1: // a control byte anywhere
            bytes.insert(mutator.below(int(bytes.size()) + 1), char(mutator.below(32)));
            break;
        case 2: { // an escape inside a string
            const QList<qsizetype> at = insideStrings(bytes);
            bytes.insert(at[mutator.below(int(at.size()))], escapes[mutator.below(int(std::size(escapes)))]);
            break;
        }
        case 3: { // a number written otherwise
            const auto tokens = numberTokens(bytes);
            if (tokens.isEmpty())
                break;
            const auto [from, to] = tokens[mutator.below(int(tokens.size()))];
            bytes.replace(from, to - from, numbers[mutator.below(int(std::size(numbers)))]);
            break;
        }
        case 4: // nesting near the limit
            bytes = withExtraKey(bytes, nested(json::maxDepth - 2 + mutator.below(4)));
            break;
        default:
            bytes = mutator.mutateBytes(bytes);
            break;
        }
        const BothReaders read = readBoth(bytes);
        EXPECT_EQ(read.file, read.record) << i << ": " << bytes.toStdString();
        if (rawControl) {
            ++controlInString;
            EXPECT_FALSE(read.file) << i;
        }
        if (read.file)
            EXPECT_FALSE(json::strictTextError(bytes)) << i;
        reach.count(read.file.has_value());
    }
    EXPECT_GE(controlInString, 100);
    EXPECT_TRUE(reach.atLeast(15)) << reach.reached << " of " << reach.tried;
}
