#include "llm/JsonAnswerWatch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace dunmar;
using Verdict = JsonAnswerWatch::Verdict;

namespace {

// Feeds the answer byte by byte: the byte after which the verdict left Open,
// or -1 where it never did.
std::pair<Verdict, long> settleByBytes(const std::string &answer)
{
    JsonAnswerWatch watch;
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (watch.feed(std::string_view(answer).substr(i, 1)) != Verdict::Open)
            return {watch.verdict(), long(i)};
    return {Verdict::Open, -1};
}

} // namespace

TEST(JsonAnswerWatch, SettlesWhereTheFirstObjectClosesOrTheLeadRunsLong)
{
    struct Case
    {
        std::string answer;
        Verdict verdict;
        long at; // index of the settling byte
    };
    const std::string lead400(400, 'x');
    const Case cases[] = {
        {R"({"actions":[]} and more)", Verdict::Closed, 13},
        {R"(Вот: {"a":"}"} {"b":1})", Verdict::Closed, 16},          // a brace in a string is text
        {R"({"a":"\"}"} tail)", Verdict::Closed, 10},                 // so is an escaped quote
        {R"({"a":"\\"} tail)", Verdict::Closed, 9},                   // an escaped backslash ends its escape
        {R"({"a":{"b":[{"c":1}]}} x)", Verdict::Closed, 20},
        {"```json\n{\"a\":1}\n```", Verdict::Closed, 14},
        {R"(<think>план {не ответ}</think>{"a":1})", Verdict::Closed, 47},
        {"  <think>" + std::string(3000, 'y') + "</think>{}", Verdict::Closed, 3018},
        {R"({"a":[1,2)", Verdict::Open, -1},
        {"<think>" + std::string(3000, 'y'), Verdict::Open, -1},     // still thinking
        {lead400 + "{}", Verdict::Closed, 401},
        {lead400 + "y{}", Verdict::Hopeless, 400},
        {"<think>x</think>" + lead400 + "y", Verdict::Hopeless, 416}, // the lead counts from the block's end
        {"ответ " + lead400, Verdict::Hopeless, 400},                 // bytes, not characters
        {"", Verdict::Open, -1},
    };
    for (const Case &c : cases) {
        const auto [verdict, at] = settleByBytes(c.answer);
        EXPECT_EQ(verdict, c.verdict) << c.answer.substr(0, 60);
        EXPECT_EQ(at, c.at) << c.answer.substr(0, 60);
        JsonAnswerWatch whole;
        EXPECT_EQ(whole.feed(c.answer), c.verdict) << c.answer.substr(0, 60);
        EXPECT_EQ(whole.settledAt(), c.at < 0 ? c.answer.size() : std::size_t(c.at + 1)) << c.answer.substr(0, 60);
    }
}

TEST(JsonAnswerWatch, ASettledWatchStaysSettled)
{
    JsonAnswerWatch watch;
    EXPECT_EQ(watch.feed("{}}"), Verdict::Closed);
    EXPECT_EQ(watch.feed(std::string(1000, 'z')), Verdict::Closed);
    EXPECT_EQ(watch.settledAt(), 2u);
}

namespace {

QString randomText(std::mt19937 &rng)
{
    static const char16_t pieces[] = {u'{', u'}', u'"', u'\\', u'[', u']', u':', u',', u'\n', u'\t', u'a',
                                      u'я', u'Ж', u'1', u' ', u'/', 0x202e, 0x0001};
    QString out;
    const int n = int(rng() % 12);
    for (int i = 0; i < n; ++i)
        out.append(QChar(pieces[rng() % std::size(pieces)]));
    return out;
}

QJsonValue randomValue(std::mt19937 &rng, int depth);

QJsonObject randomObject(std::mt19937 &rng, int depth)
{
    QJsonObject o;
    const int n = int(rng() % 4);
    for (int i = 0; i < n; ++i)
        o.insert(randomText(rng), randomValue(rng, depth + 1));
    return o;
}

QJsonValue randomValue(std::mt19937 &rng, int depth)
{
    switch (depth > 3 ? rng() % 3 : rng() % 5) {
    case 0: return randomText(rng);
    case 1: return double(int(rng() % 2000) - 1000) / 8;
    case 2: return bool(rng() % 2);
    case 3: {
        QJsonArray a;
        for (int i = int(rng() % 3); i > 0; --i)
            a.append(randomValue(rng, depth + 1));
        return a;
    }
    default: return randomObject(rng, depth);
    }
}

} // namespace

// Random objects (braces, quotes and backslashes in their strings) behind a
// lead without a brace, before a tail of anything, fed in random pieces: the
// watch closes on the object's last byte, never before.
TEST(JsonAnswerWatch, RandomObjectsCloseOnTheirLastByte)
{
    std::mt19937 rng(20270102);
    int checked = 0;
    for (int round = 0; round < 3000; ++round) {
        const QJsonDocument doc(randomObject(rng, 0));
        const std::string object = doc.toJson(rng() % 2 ? QJsonDocument::Compact : QJsonDocument::Indented).toStdString();
        std::string lead(rng() % (JsonAnswerWatch::leadBytes + 1), ' ');
        for (char &c : lead)
            c = "ab \n:}\"\\"[rng() % 8];
        std::string tail = randomText(rng).toStdString();
        const std::string answer = lead + object + tail;
        const std::size_t end = lead.size() + object.rfind('}');

        JsonAnswerWatch watch;
        std::size_t fed = 0;
        while (fed < answer.size() && watch.verdict() == Verdict::Open) {
            const std::size_t piece = std::min<std::size_t>(1 + rng() % 9, answer.size() - fed);
            const Verdict v = watch.feed(std::string_view(answer).substr(fed, piece));
            fed += piece;
            if (v == Verdict::Open) {
                ASSERT_LE(fed, end) << answer;
            }
        }
        ASSERT_EQ(watch.verdict(), Verdict::Closed) << answer;
        ASSERT_GT(fed, end) << answer;
        ASSERT_EQ(watch.settledAt(), end + 1) << answer;
        ASSERT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(answer.substr(lead.size(), end + 1 - lead.size()))).isObject());
        ++checked;
    }
    EXPECT_EQ(checked, 3000);
}
