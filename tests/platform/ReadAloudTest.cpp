#include "platform/ReadAloud.h"

#include "platform/Graphemes.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace dunmar {
namespace {

// Writes down what reading aloud hands it.
struct Handed {
    QStringList said;
    QList<bool> russian;
    int stops = 0;
    bool refuse = false;
    SpeechEngine *engine = nullptr;
};

class RecordingEngine : public SpeechEngine
{
public:
    explicit RecordingEngine(Handed &handed) : m_handed(handed) { m_handed.engine = this; }
    bool say(const QString &text, bool russian) override
    {
        if (m_handed.refuse)
            return false;
        m_handed.said << text;
        m_handed.russian << russian;
        return true;
    }
    void stop() override { ++m_handed.stops; }

private:
    Handed &m_handed;
};

class ReadAloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadAloud::setEngineFactory([this] { return std::make_unique<RecordingEngine>(handed); });
    }
    void TearDown() override
    {
        ReadAloud::setEngineFactory({});
        ReadAloud::setInterfaceRussian(true);
    }
    Handed handed;
};

struct CutCase {
    QString text;
    QString handed;
};

TEST_F(ReadAloudTest, HandsOverTheFirstFourThousandCharacters)
{
    const QString a = QStringLiteral("а"), b = QStringLiteral("б"), thumb = QStringLiteral("👍");
    const CutCase cases[] = {
        {a.repeated(4000) + b.repeated(1000), a.repeated(4000)},
        {a.repeated(3999), a.repeated(3999)},
        {a.repeated(4000), a.repeated(4000)},
        {a.repeated(4000) + b, a.repeated(4000)},
        // A character of two code units at the edge goes whole.
        {a.repeated(3999) + thumb + b, a.repeated(3999) + thumb},
        {QStringLiteral("  Ответ  "), QStringLiteral("  Ответ  ")},
    };
    for (const CutCase &c : cases) {
        ReadAloud reader;
        reader.toggle(c.text);
        ASSERT_EQ(handed.said.size(), 1);
        EXPECT_EQ(handed.said.constFirst().size(), c.handed.size());
        EXPECT_EQ(handed.said.constFirst(), c.handed);
        handed.said.clear();
    }
}

TEST_F(ReadAloudTest, ASecondToggleStopsAndTheNextSpeaksAgain)
{
    ReadAloud reader;
    QSignalSpy changes(&reader, &ReadAloud::speakingChanged);
    reader.toggle(QStringLiteral("Первый"));
    EXPECT_TRUE(reader.speaking());
    reader.toggle(QStringLiteral("Второй"));
    EXPECT_FALSE(reader.speaking());
    EXPECT_EQ(handed.stops, 1);
    EXPECT_EQ(handed.said, QStringList{QStringLiteral("Первый")});

    reader.toggle(QStringLiteral("Второй"));
    EXPECT_TRUE(reader.speaking());
    // The engine ends by itself: a stop now has nothing to stop.
    handed.engine->ended();
    EXPECT_FALSE(reader.speaking());
    reader.stop();
    EXPECT_EQ(handed.stops, 1);
    EXPECT_EQ(handed.said, (QStringList{QStringLiteral("Первый"), QStringLiteral("Второй")}));
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(ReadAloudTest, NothingToSayOrAnEngineThatCannotSpeakLeavesItQuiet)
{
    ReadAloud reader;
    reader.toggle(QString());
    reader.toggle(QStringLiteral(" \n\t"));
    EXPECT_FALSE(reader.speaking());
    EXPECT_TRUE(handed.said.isEmpty());

    handed.refuse = true;
    reader.toggle(QStringLiteral("Ответ"));
    EXPECT_FALSE(reader.speaking());
    reader.stop();
    EXPECT_EQ(handed.stops, 0);
}

TEST_F(ReadAloudTest, TheVoiceFollowsTheInterfaceAndGoingAwayStopsIt)
{
    {
        ReadAloud reader;
        reader.toggle(QStringLiteral("Ответ"));
        ReadAloud::setInterfaceRussian(false);
        reader.toggle(QStringLiteral("Ответ"));
        reader.toggle(QStringLiteral("Answer"));
        EXPECT_EQ(handed.stops, 1);
    }
    EXPECT_EQ(handed.stops, 2);
    EXPECT_EQ(handed.russian, (QList<bool>{true, false}));
}

// Answers come from the user's computer through the back end: any text at all.
TEST_F(ReadAloudTest, RandomAnswersAreHandedOverAsTheirOpeningCharacters)
{
    test::Mutator random(77);
    test::ReachCount reach;
    int cut = 0;
    const QString fragments[] = {QStringLiteral("👍"), QStringLiteral("e\u0301"), QStringLiteral("🇷🇺"),
                              QStringLiteral("ответ "), QStringLiteral("\n"), QStringLiteral("\xd83d")};
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int parts = random.below(3) == 0 ? random.below(8) : 200 + random.below(900);
        for (int i = 0; i < parts; ++i)
            text += random.chance(30) ? fragments[random.below(std::size(fragments))] : random.randomString(12);
        ReadAloud reader;
        reader.toggle(text);
        const bool said = !handed.said.isEmpty();
        reach.count(said);
        if (!said) {
            EXPECT_TRUE(text.trimmed().isEmpty() || leftGraphemes(text, ReadAloud::maxChars).trimmed().isEmpty());
            continue;
        }
        ASSERT_EQ(handed.said.size(), 1);
        const QString given = handed.said.takeFirst();
        EXPECT_TRUE(text.startsWith(given));
        EXPECT_EQ(graphemeCount(given), std::min<qsizetype>(graphemeCount(text), ReadAloud::maxChars));
        EXPECT_TRUE(reader.speaking());
        if (given.size() < text.size()) {
            ++cut;
            // The cut falls between characters, never inside one.
            EXPECT_EQ(graphemeCount(given) + graphemeCount(QStringView(text).mid(given.size())), graphemeCount(text));
        }
    }
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(cut, 100);
}

} // namespace
} // namespace dunmar
