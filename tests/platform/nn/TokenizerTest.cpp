#include "TinyModel.h"
#include "TinyTokenizer.h"

#include "platform/nn/ChatTemplate.h"
#include "platform/nn/Error.h"
#include "platform/nn/LanguageModel.h"
#include "platform/nn/Tokenizer.h"
#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

using Pieces = std::vector<std::string>;

TEST(Tokenizer, QwenSplitPattern)
{
    const std::pair<const char *, Pieces> cases[] = {
        {"Hello world", {"Hello", " world"}},
        {"I'm fine, THEY'RE", {"I", "'m", " fine", ",", " THEY", "'RE"}},
        {"x  y", {"x", " ", " y"}},
        {"abc123", {"abc", "1", "2", "3"}},
        {"hi!!\n\nok", {"hi", "!!\n\n", "ok"}},
        {"a \n\n b", {"a", " \n\n", " b"}},
        {"Привет, мир", {"Привет", ",", " мир"}},
        {"end   ", {"end", "   "}},
        {"\tx", {"\tx"}},
        {"(a)", {"(a", ")"}},
    };
    for (const auto &[text, pieces] : cases)
        EXPECT_EQ(Tokenizer::splitQwen(text), pieces) << text;
}

TEST(Tokenizer, ByteLevelBpeEncodesAndDecodes)
{
    auto t = Tokenizer::fromJson(tinyTokenizerJson(), "tokenizer.json");
    const std::pair<const char *, std::vector<int>> cases[] = {
        {" the", {258}},                        // Ġ t → Ġt, h e → he, Ġt he → Ġthe
        {"the", {'t', 257}},
        {"пи", {259, 260}},                     // D0 BF, D0 B8
        {"<|im_start|>user", {kTinyImStart, 'u', 's', 'e', 'r'}},
    };
    for (const auto &[text, ids] : cases) {
        EXPECT_EQ(t->encode(text), ids) << text;
        EXPECT_EQ(t->decode(ids), text);
    }
    // A control byte maps to a character above 255 and back: "\n" is byte 10, id 10.
    EXPECT_EQ(t->encode("a\n"), (std::vector<int>{'a', 10}));
    EXPECT_EQ(t->decode({'a', 10}), "a\n");
    EXPECT_EQ(t->decode({kTinyImStart, 258, kTinyImEnd}, true), " the");
    EXPECT_TRUE(t->isSpecial(kTinyImEnd));
    // Half a character decodes to the replacement mark, never to broken UTF-8.
    EXPECT_EQ(t->decode({0xd0}), "\xEF\xBF\xBD");
}

namespace {

std::vector<std::pair<QString, QString>> letterMerges()
{
    // Ranks 0…4; the new pieces take ids 256…260 in this order.
    return {{"b", "c"}, {"a", "b"}, {"a", "a"}, {"aa", "aa"}, {"a", "bc"}};
}
constexpr int kBC = 256, kAB = 257, kAA = 258, kAAAA = 259, kABC = 260;

// [left][right] → (rank, merged) over pieces numbered by the test; rank -1: no merge.
using MergeTable = std::vector<std::vector<std::pair<int, int>>>;

// The merge rule written plainly: merge the lowest-ranked neighbouring pair,
// the leftmost of equal ones, until no neighbouring pair has a merge.
std::vector<int> mergedPlainly(std::vector<int> symbols, const MergeTable &merges)
{
    for (;;) {
        std::size_t at = symbols.size();
        int rank = 0, into = 0;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            const auto [r, m] = merges[std::size_t(symbols[i])][std::size_t(symbols[i + 1])];
            if (r >= 0 && (at == symbols.size() || r < rank)) {
                at = i;
                rank = r;
                into = m;
            }
        }
        if (at == symbols.size())
            return symbols;
        symbols[at] = into;
        symbols.erase(symbols.begin() + std::ptrdiff_t(at) + 1);
    }
}

} // namespace

TEST(Tokenizer, MergesTakeTheLowestRankThenTheLeftmostPair)
{
    auto t = Tokenizer::fromJson(byteLevelTokenizerJson(letterMerges()), "tokenizer.json");
    const std::pair<const char *, std::vector<int>> cases[] = {
        {"abc", {kABC}},           // b c (rank 0) before a b (rank 1), then a bc
        {"aabc", {kAA, kBC}},      // b c, then a a (rank 2) before a bc (rank 4)
        {"aaa", {kAA, 'a'}},       // the leftmost of two equal pairs
        {"aaaa", {kAAAA}},         // aa a a, aa aa, aaaa
        {"aaaaa", {kAAAA, 'a'}},   // aa a a a, aa aa a, aaaa a
        {"abab", {kAB, kAB}},
        {"d", {'d'}},
    };
    for (const auto &[text, ids] : cases)
        EXPECT_EQ(t->encode(text), ids) << text;
}

// Random words, some thousands of letters long, Latin and Cyrillic, over
// random merges: the ids are those of the plain rule.
TEST(Tokenizer, MergesAgreeWithThePlainRuleOnRandomWords)
{
    dunmar::test::Mutator random(2718);
    const QString letters[] = {"a", "b", "c", "d", QStringLiteral("п"), QStringLiteral("р"), QStringLiteral("и")};
    // The pieces the test knows, numbered by itself: first the byte characters of the letters and of a space.
    std::vector<QString> pieces;
    std::map<QString, int> number;
    const auto known = [&](const QString &piece) {
        const auto [it, added] = number.emplace(piece, int(pieces.size()));
        if (added)
            pieces.push_back(piece);
        return it->second;
    };
    const auto byteChars = [](const QString &text) {
        std::vector<QString> out;
        for (unsigned char b : text.toStdString())
            out.push_back(byteChar(b));
        return out;
    };
    for (const QString &l : letters)
        for (const QString &c : byteChars(l))
            known(c);
    known(byteChar(' '));
    std::vector<std::pair<QString, QString>> merges;
    std::map<std::pair<int, int>, std::pair<int, int>> rankOf; // (left, right) → (rank, merged)
    while (merges.size() < 160) {
        const int a = random.below(int(pieces.size())), b = random.below(int(pieces.size()));
        if (rankOf.count({a, b}))
            continue;
        const QString left = pieces[std::size_t(a)], right = pieces[std::size_t(b)];
        rankOf[{a, b}] = {int(merges.size()), known(left + right)};
        merges.push_back({left, right});
    }
    MergeTable table(pieces.size(), std::vector<std::pair<int, int>>(pieces.size(), {-1, 0}));
    for (const auto &[pair, merge] : rankOf)
        table[std::size_t(pair.first)][std::size_t(pair.second)] = merge;
    auto t = Tokenizer::fromJson(byteLevelTokenizerJson(merges), "tokenizer.json");

    dunmar::test::ReachCount reach;
    int longWords = 0, cyrillic = 0;
    constexpr int kWords = 400;
    for (int w = 0; w < kWords; ++w) {
        const int length = random.chance(10) ? 100 + random.below(1900) : 1 + random.below(16);
        QString word = random.chance(30) ? QStringLiteral(" ") : QString();
        while (word.size() < length) {
            // Runs of one letter make equal neighbouring pairs.
            const QString &l = letters[random.below(7)];
            for (int k = random.chance(20) ? 1 + random.below(12) : 1; k > 0; --k)
                word += l;
        }
        std::vector<int> symbols;
        for (const QString &c : byteChars(word))
            symbols.push_back(number.at(c));
        std::vector<int> expected;
        for (int piece : mergedPlainly(symbols, table))
            expected.push_back(t->idOf(pieces[std::size_t(piece)].toStdString()));
        ASSERT_EQ(t->encode(word.toStdString()), expected) << word.toStdString();
        reach.count(true);
        longWords += word.size() >= 100;
        cyrillic += word.contains(QRegularExpression(QStringLiteral("[при]")));
    }
    EXPECT_EQ(reach.reached, kWords);
    EXPECT_GE(longWords, 20);
    EXPECT_GE(cyrillic, 200);
}

TEST(Tokenizer, EncodingStopsPastTheLimitOrWhenCancelled)
{
    auto t = Tokenizer::fromJson(tinyTokenizerJson(), "tokenizer.json");
    using Stop = Tokenizer::Encoding::Stop;
    struct Case { const char *text; std::size_t limit; Stop stop; };
    const Case cases[] = {
        {" the the the", 3, Stop::Done},          // three times 258
        {" the the the", 2, Stop::TooLong},
        {"<|im_start|><|im_end|>", 2, Stop::Done},
        {"<|im_start|><|im_end|>", 1, Stop::TooLong},
        {"", 0, Stop::Done},
    };
    for (const Case &c : cases) {
        const Tokenizer::Encoding e = t->encode(c.text, c.limit);
        EXPECT_EQ(e.stop, c.stop) << c.text << " within " << c.limit;
        if (c.stop == Stop::Done)
            EXPECT_EQ(e.ids, t->encode(c.text)) << c.text;
        else
            EXPECT_GT(e.ids.size(), c.limit) << c.text;
    }
    const std::atomic<bool> cancel{true};
    const Tokenizer::Encoding cancelled = t->encode(std::string(80000, 'a'), 100000, &cancel);
    EXPECT_EQ(cancelled.stop, Stop::Cancelled);
    EXPECT_TRUE(cancelled.ids.empty());
}

TEST(Tokenizer, MetaspaceWithByteFallback)
{
    auto t = Tokenizer::fromJson(tinyMetaspaceTokenizerJson(), "tokenizer.json");
    EXPECT_EQ(t->encode("ab a"), (std::vector<int>{261, 260}));   // ▁ab ▁a
    EXPECT_EQ(t->encode("c"), (std::vector<int>{257, 1 + 'c'})); // ▁, then <0x63>
    EXPECT_EQ(t->decode({261, 260}), "ab a");
    EXPECT_EQ(t->decode({257, 1 + 'c'}), "c");
    EXPECT_EQ(t->encode("a</s>"), (std::vector<int>{260, 262}));
}

TEST(Tokenizer, DigitsComeApartFromTheRest)
{
    using Pieces = std::vector<std::string>;
    const struct {
        const char *text;
        Pieces each, runs;
    } cases[] = {
        {"abc", {"abc"}, {"abc"}},
        {"a12b", {"a", "1", "2", "b"}, {"a", "12", "b"}},
        {"2025 год", {"2", "0", "2", "5", " год"}, {"2025", " год"}},
        {"x٣٤", {"x", "٣", "٤"}, {"x", "٣٤"}}, // Arabic-Indic digits are digits too
        {"", {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Tokenizer::splitDigits(c.text, true), c.each) << c.text;
        EXPECT_EQ(Tokenizer::splitDigits(c.text, false), c.runs) << c.text;
    }
}

TEST(Tokenizer, UnsupportedPiecesAreNamed)
{
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(tinyTokenizerJson())).object();
    root["pre_tokenizer"] = QJsonObject{{"type", "BertPreTokenizer"}};
    try {
        Tokenizer::fromJson(QJsonDocument(root).toJson().toStdString(), "x/tokenizer.json");
        FAIL();
    } catch (const Error &e) {
        EXPECT_STREQ(e.what(), "x/tokenizer.json: pre-tokenizer \"BertPreTokenizer\" is not supported");
    }
    try {
        Tokenizer::fromFile("/nonexistent/tokenizer.json");
        FAIL();
    } catch (const Error &e) {
        EXPECT_STREQ(e.what(), "/nonexistent/tokenizer.json: missing");
    }
}

TEST(Tokenizer, DamagedFilesNeverCrash)
{
    dunmar::test::Mutator mutator(314);
    dunmar::test::ReachCount reach;
    const QJsonObject valid = QJsonDocument::fromJson(QByteArray::fromStdString(tinyTokenizerJson())).object();
    for (int i = 0; i < 300; ++i) {
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(2));
        try {
            auto t = Tokenizer::fromJson(QJsonDocument(damaged.toObject()).toJson(QJsonDocument::Compact).toStdString(), "t");
            const auto ids = t->encode("<|im_start|> the пи\n");
            for (int id : ids)
                ASSERT_TRUE(id >= 0 && id < t->vocabSize());
            t->decode(ids);
            reach.count(true);
        } catch (const Error &) {
            reach.count(false);
        }
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << "/" << reach.tried;
}

TEST(ChatTemplate, ChatMLWithThinkingSwitchedOff)
{
    const std::string source = QJsonDocument::fromJson(QByteArray::fromStdString(tinyTokenizerConfigJson()))
                                   .object().value("chat_template").toString().toStdString();
    const ChatTemplate t = ChatTemplate::fromTemplate(source, "tokenizer_config.json");
    EXPECT_TRUE(t.knowsThinking());
    EXPECT_EQ(t.render({{"system", "Be brief."}, {"user", "Hi"}}),
              "<|im_start|>system\nBe brief.<|im_end|>\n<|im_start|>user\nHi<|im_end|>\n"
              "<|im_start|>assistant\n<think>\n\n</think>\n\n");
    EXPECT_EQ(t.render({{"user", "Hi"}}, true, true), "<|im_start|>user\nHi<|im_end|>\n<|im_start|>assistant\n");
    // A plain ChatML template (no thinking switch): no thinking block is added.
    const ChatTemplate plain = ChatTemplate::fromTemplate(
        "{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content'] + '<|im_end|>' + '\\n'}}"
        "{% endfor %}{% if add_generation_prompt %}{{ '<|im_start|>assistant\\n' }}{% endif %}", "t");
    EXPECT_FALSE(plain.knowsThinking());
    EXPECT_EQ(plain.render({{"user", "Hi"}}), "<|im_start|>user\nHi<|im_end|>\n<|im_start|>assistant\n");
    EXPECT_THROW(ChatTemplate::fromTemplate("{{ bos_token }}{% for m in messages %}{{ m.content }}{% endfor %}", "t"), Error);
}

TEST(Sampling, GreedyTopPAndTemperature)
{
    std::mt19937_64 rng(1);
    std::vector<float> logits{0.f, 3.f, 1.f, 3.f};
    auto l = logits;
    EXPECT_EQ(sampleToken(l, 0.f, 1.f, rng), 1); // the first of equal maxima
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
        l = logits;
        ++seen[sampleToken(l, 1.f, 1.f, rng)];
    }
    EXPECT_EQ(seen.size(), 4u);                 // every token can come
    EXPECT_GT(seen[1] + seen[3], 300);          // e^3 against e^1 and e^0
    seen.clear();
    for (int i = 0; i < 200; ++i) {
        l = logits;
        ++seen[sampleToken(l, 1.f, 0.5f, rng)];  // the top two tokens hold 0.47 each: two are kept
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
}

class TinyLanguageModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path().toStdString();
        writeTinyModel(root, TinySpec{});
        writeTinyTokenizer(root);
    }
    QTemporaryDir dir;
    std::string root;
};

TEST_F(TinyLanguageModel, GeneratesStreamsAndStops)
{
    ThreadPool pool(2);
    auto lm = LanguageModel::load(root, pool);
    // End tokens: config.json's [2, 3] and tokenizer_config.json's <|im_end|>.
    EXPECT_EQ(lm->endTokens(), (std::vector<int>{2, 3, kTinyImEnd}));
    const auto prompt = lm->prompt({{"system", "s"}, {"user", "the"}});
    EXPECT_EQ(prompt.front(), kTinyImStart);
    EXPECT_EQ(prompt, lm->tokenizer().encode("<|im_start|>system\ns<|im_end|>\n<|im_start|>user\nthe<|im_end|>\n"
                                             "<|im_start|>assistant\n<think>\n\n</think>\n\n"));

    GenerateOptions options;
    options.maxTokens = 24;
    std::string streamed;
    int chunks = 0;
    const GenerateResult r = lm->generate(prompt, options, [&](std::string_view c) {
        streamed += c;
        ++chunks;
        return true;
    });
    EXPECT_EQ(streamed, r.text);
    EXPECT_GT(chunks, 0);
    EXPECT_EQ(r.text, lm->tokenizer().decode(r.tokens, true));
    if (r.stop == GenerateResult::Stop::MaxTokens) {
        EXPECT_EQ(r.tokens.size(), 24u);
    }
    ASSERT_FALSE(r.tokens.empty());

    // The same request again gives the same tokens; a callback that says stop ends it.
    const GenerateResult once = lm->generate(prompt, options, [](std::string_view) { return false; });
    EXPECT_EQ(once.stop, GenerateResult::Stop::Callback);
    EXPECT_EQ(std::vector<int>(r.tokens.begin(), r.tokens.begin() + std::ptrdiff_t(once.tokens.size())), once.tokens);

    std::atomic<bool> cancel{true};
    const GenerateResult cancelled = lm->generate(prompt, options, {}, &cancel);
    EXPECT_EQ(cancelled.stop, GenerateResult::Stop::Cancelled);
    EXPECT_TRUE(cancelled.tokens.empty());

    // The first greedy token made an end token (generation_config.json) stops at once.
    std::ofstream(root + "/generation_config.json") << "{\"eos_token_id\": [" << r.tokens.front() << "]}";
    auto again = LanguageModel::load(root, pool);
    const GenerateResult ended = again->generate(prompt, options);
    EXPECT_EQ(ended.stop, GenerateResult::Stop::EndToken);
    EXPECT_EQ(ended.text, "");

    // Sampling with a seed repeats itself.
    options.temperature = 0.8f;
    options.topP = 0.9f;
    options.seed = 42;
    EXPECT_EQ(lm->generate(prompt, options).tokens, lm->generate(prompt, options).tokens);
}

// The prompt of {system "s", user "the"} by hand, 51 tokens: <|im_start|>;
// "system" "\n" "s" (6 + 1 + 1); <|im_end|>; "\n"; <|im_start|>; "user" "\n"
// "the" (4 + 1 + 2: t, he); <|im_end|>; "\n"; <|im_start|>; "assistant" "\n"
// "<think" ">\n\n" "</" "think" ">\n\n" (9 + 1 + 6 + 3 + 2 + 5 + 3).
TEST_F(TinyLanguageModel, APromptMustFitTheModelsPositions)
{
    const std::vector<ChatMessage> chat{{"system", "s"}, {"user", "the"}};
    for (const int positions : {52, 51, 50}) {
        SCOPED_TRACE(positions);
        TinySpec spec;
        spec.maxPositions = positions;
        writeTinyModel(root, spec);
        ThreadPool pool(1);
        auto lm = LanguageModel::load(root, pool);
        if (positions >= 51) {
            EXPECT_EQ(lm->prompt(chat).size(), 51u);
            continue;
        }
        try {
            lm->prompt(chat);
            ADD_FAILURE() << "a prompt of 51 tokens was taken";
        } catch (const Error &e) {
            EXPECT_STREQ(e.what(), "the prompt takes more than the model's 50 positions");
        }
    }
}

TEST_F(TinyLanguageModel, ACancelledPromptGivesNoTokensAndGeneratesNothing)
{
    ThreadPool pool(1);
    auto lm = LanguageModel::load(root, pool);
    const std::atomic<bool> cancel{true};
    const std::vector<int> prompt = lm->prompt({{"user", std::string(80000, 'a')}}, false, &cancel);
    EXPECT_TRUE(prompt.empty());
    const GenerateResult r = lm->generate(prompt, GenerateOptions{}, {}, &cancel);
    EXPECT_EQ(r.stop, GenerateResult::Stop::Cancelled);
    EXPECT_TRUE(r.tokens.empty());
}

TEST_F(TinyLanguageModel, MissingTokenizerIsNamed)
{
    std::remove((root + "/tokenizer.json").c_str());
    try {
        ThreadPool pool(1);
        LanguageModel::load(root, pool);
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(std::string(e.what()), root + "/tokenizer.json: missing");
    }
}
