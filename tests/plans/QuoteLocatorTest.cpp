#include "plans/QuoteLocator.h"
#include "plans/PlansTestSupport.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace dunmar;
namespace ql = quoteLocator;

namespace {

QString repeat(const QString &piece, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

PlanTask withQuote(std::optional<QString> quote, const QString &title = QStringLiteral("Задача"))
{
    PlanTask t;
    t.title = title;
    t.quote = std::move(quote);
    return t;
}

Turn turn(double start, double end, const QString &text)
{
    Turn t;
    t.start = start;
    t.end = end;
    t.text = text;
    return t;
}

} // namespace

TEST(QuoteLocator, StoredQuoteUpTo400Characters)
{
    const QString turnText = QStringLiteral("Первое предложение тут. Второе предложение там.");
    // "е" with a combining accent is one character of two code units.
    const QString accented = repeat(QStringLiteral("е\u0301"), 400);
    EXPECT_EQ(ql::quoteText(withQuote("  " + repeat("ж", 400) + "\n"), turnText), repeat("ж", 400));
    EXPECT_EQ(ql::quoteText(withQuote(accented), turnText), accented);
    const QString fallback = QStringLiteral("Первое предложение тут Второе предложение там");
    EXPECT_EQ(ql::quoteText(withQuote(repeat("ж", 401)), turnText), fallback);
    EXPECT_EQ(ql::quoteText(withQuote(QStringLiteral(" \n\t ")), turnText), fallback);
    EXPECT_EQ(ql::quoteText(withQuote(std::nullopt), turnText), fallback);
}

TEST(QuoteLocator, SentencesByTheTitleLengthsAndCut)
{
    // One sentence (or none): the first 280 characters as they are.
    const QString long1 = QStringLiteral("  ") + repeat("ы", 300);
    EXPECT_EQ(ql::quoteText(withQuote({}), long1), long1.left(280));
    EXPECT_EQ(ql::quoteText(withQuote({}), QStringLiteral("да. ну")), QStringLiteral("да. ну"));

    // The sentence sharing most five-letter stems with the title.
    const QString text = QStringLiteral("Начнём с погоды сегодня, она прекрасная и тёплая, а дальше посмотрим как пойдёт дело у всех. "
                                        "Я подготовлю отчёт к пятнице. Потом обсудим бюджет.");
    EXPECT_EQ(ql::quoteText(withQuote({}, QStringLiteral("Подготовить отчёт")), text),
              QStringLiteral("Я подготовлю отчёт к пятнице Потом обсудим бюджет"));
    // Words under four letters do not count: the first sentence wins.
    EXPECT_EQ(ql::quoteText(withQuote({}, QStringLiteral("Это всё про дом")), text).left(15), QStringLiteral("Начнём с погоды"));

    // 79 characters take the next sentence, 80 do not; the last is never extended.
    const QString s79 = repeat("а", 79), s80 = repeat("а", 80);
    EXPECT_EQ(ql::quoteText(withQuote({}), s79 + ". Вторая часть."), s79 + " Вторая часть");
    EXPECT_EQ(ql::quoteText(withQuote({}), s80 + ". Вторая часть."), s80);
    EXPECT_EQ(ql::quoteText(withQuote({}, QStringLiteral("Вторая часть")), s80 + ". Вторая часть."), QStringLiteral("Вторая часть"));

    // 321 characters become 320 and "…"; 320 stay whole.
    EXPECT_EQ(ql::quoteText(withQuote({}), repeat("в", 60) + ". " + repeat("г", 259) + ". Конец."),
              repeat("в", 60) + " " + repeat("г", 259));
    EXPECT_EQ(ql::quoteText(withQuote({}), repeat("в", 60) + ". " + repeat("г", 260) + ". Конец."),
              repeat("в", 60) + " " + repeat("г", 259) + QChar(0x2026));
}

TEST(QuoteLocator, EstimatedWindow)
{
    // A 30-character quote at character 50 of a 100-character turn from 10 to 20 s.
    const QString quote = QStringLiteral("бвгдежзиклмнопрстуфхцчшщъыьэюя");
    ASSERT_EQ(quote.size(), 30);
    const Turn t = turn(10, 20, repeat("а", 50) + quote + repeat("ф", 20));
    EXPECT_EQ(ql::estimatedWindow(withQuote(quote), t), (ql::Window{15, 20.5}));
    // Case and marks do not matter in the search.
    EXPECT_EQ(ql::estimatedWindow(withQuote(quote.toUpper()), t), (ql::Window{15, 20.5}));
    // Not found: from the turn's start, 40 characters' time and 1.5 s, at most 1 s past the turn.
    EXPECT_EQ(ql::estimatedWindow(withQuote(QStringLiteral("нет такого")), t), (ql::Window{10, 15.5}));
    // A half-second turn counts as one second, and the window lasts 3 s.
    EXPECT_EQ(ql::estimatedWindow(withQuote({}), turn(10, 10.5, QStringLiteral("Короткая фраза"))), (ql::Window{10, 13}));
    // Empty text: the turn itself.
    EXPECT_EQ(ql::estimatedWindow(withQuote(quote), turn(3, 4, {})), (ql::Window{3, 4}));
}

TEST(QuoteLocator, MatchWindowsAndTrims)
{
    // Four pieces use four segments (4.8 cut to 4): the first window wins the tie.
    EXPECT_EQ(ql::matchQuoteSegments("арбуз банан вишня груша", {"арбуз", "шум", "банан", "вишня", "груша"}),
              std::make_pair(0, 3));
    // Five pieces use six (6.0): all five words fit one window.
    EXPECT_EQ(ql::matchQuoteSegments("арбуз банан вишня груша дыня", {"арбуз", "шум", "банан", "вишня", "груша", "дыня"}),
              std::make_pair(0, 5));
    // Eight pieces over five segments: one window of all five, its silent ends trimmed.
    EXPECT_EQ(ql::matchQuoteSegments("арбуз банан вишня груша дыня изюм кешью лайм", {"шум", "арбуз банан", "вишня груша", "дыня", "тишь"}),
              std::make_pair(1, 3));
    // One or two pieces use three segments.
    EXPECT_EQ(ql::matchQuoteSegments("вишня", {"шум", "тишь", "гул", "вишня"}), std::make_pair(3, 3));
    // 2 of 5 words score exactly 0.4: a match; 3.5 of 9 (0.39): none.
    EXPECT_EQ(ql::matchQuoteSegments("арбуз банан вишня груша дыня", {"арбуз", "банан", "шум"}), std::make_pair(0, 1));
    EXPECT_FALSE(ql::matchQuoteSegments("арбуз банан вишня груша дыня изюм кешью лайм манго",
                                        {"арбуз банан вишня", "груз"}));
    EXPECT_FALSE(ql::matchQuoteSegments("", {"арбуз"}));
    EXPECT_FALSE(ql::matchQuoteSegments("арбуз", {}));
}

class ExcerptTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    QString recording = home.path() + "/meeting.wav";
    QString folder = home.path() + "/scratch";
    void SetUp() override { test::writeRecording(recording, 10); }
    QStringList left() const { return QDir(folder).entryList(QDir::Files); }
};

// Times that are not finite, negative, reversed, past the end or huge, and
// files that are not recordings, give no excerpt.
TEST_F(ExcerptTest, BadTimesAndFilesGiveNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> times[] = {
        {nan, 5}, {1, nan}, {-inf, 5}, {1, inf}, {-3, -1}, {-1, 2}, {5, 4}, {5, 5},
        {10, 12}, {12, 14}, {1e300, 1e301}, {0, 1e12}, {2147483647.0, 4294967296.0},
    };
    for (const auto &[from, to] : times)
        EXPECT_FALSE(ql::cutExcerpt(recording, from, to, folder)) << from << " " << to;
    EXPECT_TRUE(left().isEmpty());

    const QByteArray good = test::readFile(recording);
    QByteArray stereo = good;
    stereo[22] = 2; // channels
    const QByteArray damaged[] = {QByteArray(), good.left(30), "RIFF____WAVEjunk" + good.mid(16), stereo};
    for (const QByteArray &bytes : damaged) {
        test::writeFile(home.path() + "/bad.wav", bytes);
        EXPECT_FALSE(ql::cutExcerpt(home.path() + "/bad.wav", 1, 2, folder));
    }
    EXPECT_FALSE(ql::cutExcerpt(home.path() + "/missing.wav", 1, 2, folder));
    EXPECT_TRUE(left().isEmpty());
}

TEST_F(ExcerptTest, CutsWithinTheFileIntoAPrivateFile)
{
    const auto path = ql::cutExcerpt(recording, 8.5, 14, folder);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith(folder + "/quote-"));
    EXPECT_TRUE(path->endsWith(".wav"));
    EXPECT_EQ(QFileInfo(*path).fileName().size(), QStringLiteral("quote-.wav").size() + 36);
    EXPECT_EQ(test::fileMode(*path), 0600);
    const auto info = readWavInfo(*path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 24000) << "stops at the end of the recording";
}

// A write that fails after the file was made leaves nothing behind.
TEST_F(ExcerptTest, AFailedWriteLeavesNoFile)
{
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto path = ql::cutExcerpt(recording, 1, 5, folder);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(path);
    EXPECT_TRUE(left().isEmpty());
}

// The excerpt lives only while recognition runs, whatever it gives.
TEST_F(ExcerptTest, TheExactPlaceAndTheExcerptGoesEveryTime)
{
    test::writeRecording(recording, 60);
    int seen = 0;
    const auto recognising = [&](std::optional<QList<ql::Segment>> answer) {
        return [&, answer](const QString &path) {
            ++seen;
            EXPECT_EQ(test::fileMode(path), 0600);
            EXPECT_TRUE(path.startsWith(folder + "/"));
            return answer;
        };
    };
    const QList<ql::Segment> words{{"шум", 0.5, 1.0}, {"подготовлю", 2.3, 3.0}, {"отчёт", 3.2, 4.1}, {"пока", 4.5, 5.0}};
    // Turn from 50 s: excerpt from 48 s, the words from 2.3 to 4.1 s of it.
    const auto found = ql::findExactPlace("подготовлю отчёт", recording, 50, 53, recognising(words), folder);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->start, 50.3, 1e-9);
    EXPECT_NEAR(found->end, 52.7, 1e-9);
    // A turn at 1.2 s: the excerpt starts at 0.
    const auto early = ql::findExactPlace("подготовлю отчёт", recording, 1.2, 3, recognising(words), folder);
    ASSERT_TRUE(early);
    EXPECT_NEAR(early->start, 2.3, 1e-9);
    EXPECT_NEAR(early->end, 4.7, 1e-9);
    EXPECT_FALSE(ql::findExactPlace("подготовлю отчёт", recording, 50, 53, recognising(std::nullopt), folder));
    EXPECT_FALSE(ql::findExactPlace("подготовлю отчёт", recording, 50, 53, recognising(QList<ql::Segment>{}), folder));
    EXPECT_FALSE(ql::findExactPlace("совсем другое", recording, 50, 53, recognising(words), folder));
    EXPECT_EQ(seen, 5);
    EXPECT_TRUE(left().isEmpty());
    // More than 2 s past the end: no excerpt, nothing recognised.
    EXPECT_FALSE(ql::findExactPlace("подготовлю отчёт", recording, 62.5, 64, recognising(words), folder));
    EXPECT_FALSE(ql::findExactPlace("подготовлю отчёт", recording, -100, 5, recognising(words), folder));
    EXPECT_EQ(seen, 5);
}
