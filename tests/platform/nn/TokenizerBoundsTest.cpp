#include "TinyTokenizer.h"

#include "platform/nn/Tokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

QJsonObject tinyRoot()
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(tinyTokenizerJson())).object();
}

std::string text(const QJsonObject &root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject byteLevel()
{
    return {{"type", "ByteLevel"}, {"add_prefix_space", false}, {"use_regex", false}};
}

QJsonObject addedToken(int id, const QString &content)
{
    return {{"id", id}, {"content", content}, {"lstrip", false}, {"rstrip", false}, {"normalized", false}, {"special", false}};
}

std::string repeated(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// What the normalisers and pre-tokenisers make of a text may reach 32 times its
// bytes plus 4 KiB; one byte past that, the tokeniser refuses and names the file.
TEST(TokenizerBounds, NormalisersAndPreTokenisersGrowATextOnlyWithinTheBound)
{
    const QString longRun = QString(65536, QLatin1Char('x'));
    QJsonArray byteLevels;
    for (int i = 0; i < 12; ++i)
        byteLevels.append(byteLevel());
    struct Case {
        const char *name;
        std::function<void(QJsonObject &)> change;
        std::string input;
        bool refused;
    };
    const std::string spaced = repeated("a ", 100); // 200 bytes: at most 10 496
    const std::string letters(5000, 'a');            // 5000 bytes: at most 164 096
    const Case cases[] = {
        {"a long Replace", [&](QJsonObject &r) {
             r["normalizer"] = QJsonObject{{"type", "Replace"}, {"pattern", QJsonObject{{"String", " "}}}, {"content", longRun}};
         }, spaced, true},
        {"a long Prepend", [&](QJsonObject &r) { r["normalizer"] = QJsonObject{{"type", "Prepend"}, {"prepend", longRun}}; },
         spaced, true},
        {"a long metaspace", [&](QJsonObject &r) {
             r["pre_tokenizer"] = QJsonObject{{"type", "Sequence"}, {"pretokenizers", QJsonArray{
                 QJsonObject{{"type", "Metaspace"}, {"replacement", longRun}, {"prepend_scheme", "never"}}, byteLevel()}}};
         }, spaced, true},
        // Each byte-level mapping doubles the bytes of Cyrillic: 400 × 2^12.
        {"twelve byte-level mappings", [&](QJsonObject &r) {
             r["pre_tokenizer"] = QJsonObject{{"type", "Sequence"}, {"pretokenizers", byteLevels}};
         }, repeated("пи", 100), true},
        {"a Replace to exactly 32 times", [&](QJsonObject &r) {
             r["normalizer"] = QJsonObject{{"type", "Replace"}, {"pattern", QJsonObject{{"String", "a"}}},
                                           {"content", QString(32, QLatin1Char('a'))}};
         }, letters, false},
        {"a Replace to 33 times", [&](QJsonObject &r) {
             r["normalizer"] = QJsonObject{{"type", "Replace"}, {"pattern", QJsonObject{{"String", "a"}}},
                                           {"content", QString(33, QLatin1Char('a'))}};
         }, letters, true},
        // Prepend on each piece between added tokens counts against one bound.
        {"a Prepend on every piece", [&](QJsonObject &r) {
             r["normalizer"] = QJsonObject{{"type", "Prepend"}, {"prepend", QString(2000, QLatin1Char('p'))}};
         }, repeated("ab<|im_end|>", 100), true},
        {"a Prepend on one piece", [&](QJsonObject &r) {
             r["normalizer"] = QJsonObject{{"type", "Prepend"}, {"prepend", QString(2000, QLatin1Char('p'))}};
         }, "ab<|im_end|>", false},
    };
    for (const Case &c : cases) {
        QJsonObject root = tinyRoot();
        c.change(root);
        const auto t = Tokenizer::fromJson(text(root), "x/tokenizer.json");
        try {
            const Tokenizer::Encoding e = t->encode(c.input, std::size_t(-1));
            EXPECT_FALSE(c.refused) << c.name << ": " << e.ids.size() << " ids";
            EXPECT_EQ(e.stop, Tokenizer::Encoding::Stop::Done) << c.name;
        } catch (const TokenizerError &e) {
            EXPECT_TRUE(c.refused) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("x/tokenizer.json: its ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than 32 times as long"), std::string::npos) << e.what();
        }
    }
}

// At each place the longest added token that begins there is taken, scanning
// from the left; a plain reference tries every token at every place.
TEST(TokenizerBounds, AddedTokensTakeTheLongestMatchAtTheLeftmostPlace)
{
    const auto plain = Tokenizer::fromJson(tinyTokenizerJson(), "plain");
    std::mt19937 rng(107);
    const char alphabet[] = "ab<>";
    const auto word = [&](int length) {
        std::string w;
        for (int i = 0; i < length; ++i)
            w += alphabet[rng() % 4];
        return w;
    };
    std::vector<std::pair<std::string, int>> tokens;
    QJsonObject root = tinyRoot();
    QJsonArray added = root["added_tokens"].toArray();
    for (int i = 0; i < 1500; ++i) {
        const std::string w = word(1 + int(rng() % 7));
        bool known = false;
        for (const auto &[content, id] : tokens)
            known = known || content == w;
        if (known)
            continue;
        const int id = 400 + int(tokens.size());
        tokens.emplace_back(w, id);
        added.append(addedToken(id, QString::fromStdString(w)));
    }
    root["added_tokens"] = added;
    const auto t = Tokenizer::fromJson(text(root), "many");

    for (int round = 0; round < 20; ++round) {
        const std::string input = word(1 + int(rng() % 400)) + " " + word(int(rng() % 40));
        std::vector<int> expected;
        std::size_t start = 0;
        for (std::size_t i = 0; i < input.size();) {
            const std::pair<std::string, int> *best = nullptr;
            for (const auto &token : tokens)
                if (input.compare(i, token.first.size(), token.first) == 0 && (!best || token.first.size() > best->first.size()))
                    best = &token;
            if (!best) {
                ++i;
                continue;
            }
            const std::vector<int> before = plain->encode(input.substr(start, i - start));
            expected.insert(expected.end(), before.begin(), before.end());
            expected.push_back(best->second);
            i += best->first.size();
            start = i;
        }
        const std::vector<int> rest = plain->encode(input.substr(start));
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(t->encode(input), expected) << input;
    }
}

// A hundred thousand added tokens: the prompt's own tokens become their ids.
TEST(TokenizerBounds, AHundredThousandAddedTokensEncodeAPrompt)
{
    QJsonObject root = tinyRoot();
    QJsonArray added = root["added_tokens"].toArray();
    constexpr int kTokens = 100000;
    for (int i = 0; i < kTokens; ++i)
        added.append(addedToken(1000 + i, QStringLiteral("<t%1>").arg(i)));
    root["added_tokens"] = added;
    const auto t = Tokenizer::fromJson(text(root), "many");
    std::string prompt;
    std::vector<int> expected;
    for (int i = 0; prompt.size() < 20000; i += 7919) {
        const int n = i % kTokens;
        prompt += "ab<t" + std::to_string(n) + ">";
        expected.insert(expected.end(), {'a', 'b', 1000 + n});
    }
    EXPECT_EQ(t->encode(prompt), expected);
}

// A cancel already set stops the encoding before any id, also in a text of
// added tokens alone.
TEST(TokenizerBounds, ACancelledEncodeOfAddedTokensStops)
{
    const auto t = Tokenizer::fromJson(tinyTokenizerJson(), "tokenizer.json");
    const std::atomic<bool> cancel{true};
    for (const std::string &input : {repeated("<|im_end|>", 20000), repeated("<|im_end|> the", 5000), std::string(20000, 'a')}) {
        const Tokenizer::Encoding e = t->encode(input, std::size_t(-1), &cancel);
        EXPECT_EQ(e.stop, Tokenizer::Encoding::Stop::Cancelled) << input.substr(0, 20);
        EXPECT_TRUE(e.ids.empty()) << e.ids.size() << " ids of " << input.substr(0, 20);
    }
}
