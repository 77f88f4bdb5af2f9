#include "briefings/week/WeekReport.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QStringList replyWords = {"отчёт", "смета", "Олег", "встреча", "сдал", "план", "неделя", "Анна", "звонок",
                                "договор", "report", "call", "сроки", "в", "и", "на"};

QString randomPhrase(test::Mutator &m, int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << replyWords[m.below(int(replyWords.size()))];
    return out.join(u' ');
}

// A line of noise a model might add: stray marks, headings, hostile text.
QString noiseLine(test::Mutator &m)
{
    switch (m.below(8)) {
    case 0: return QStringLiteral("**") + randomPhrase(m, 2) + QStringLiteral("**");
    case 1: return QStringLiteral("## ФОКУС");
    case 2: return QStringLiteral("  1. ") + randomPhrase(m, 3);
    case 3: return QStringLiteral("- ");
    case 4: return QStringLiteral("\t• ") + randomPhrase(m, 1);
    case 5: return m.hostileString();
    case 6: return QStringLiteral("ИТОГ: ") + randomPhrase(m, 2) + QStringLiteral("\r");
    default: return m.randomString(40);
    }
}

bool isTrimmed(const QString &s)
{
    return s == s.trimmed();
}

} // namespace

TEST(WeekSummaryReaderRandom, RepliesInTheAskedFormAndAstray)
{
    test::Mutator m(20251211);
    test::ReachCount wellFormed;
    int astray = 0;
    for (int round = 0; round < 600; ++round) {
        if (round % 2 == 0) {
            // The asked-for form with random words: the reader must give them back.
            const QString prose = randomPhrase(m, 1 + m.below(12));
            QStringList steps;
            const int count = m.below(6);
            for (int i = 0; i < count; ++i)
                steps << randomPhrase(m, 1 + m.below(5));
            const bool english = m.chance(50);
            const char *marks[] = {"%1. ", "%1) ", "- ", "• ", "* ", "– "};
            QString reply = (english ? QStringLiteral("SUMMARY:\n") : QStringLiteral("ИТОГ:\n")) + prose
                            + (english ? QStringLiteral("\n\nFOCUS:\n") : QStringLiteral("\n\nФОКУС:\n"));
            for (int i = 0; i < count; ++i)
                reply += QString::fromUtf8(marks[m.below(6)]).replace("%1", QString::number(i + 1)) + steps[i] + u'\n';
            const WeekReport::ParsedSummary got = WeekReport::parseSummary(reply);
            const bool ok = got.summary == prose && got.focus == steps.mid(0, 3);
            wellFormed.count(ok);
            EXPECT_TRUE(ok) << reply.toStdString();
            continue;
        }
        // Astray: random lines in random order; the reader must keep its promises.
        QStringList lines;
        const int count = m.below(10);
        for (int i = 0; i < count; ++i)
            lines << (m.chance(50) ? randomPhrase(m, 1 + m.below(6)) : noiseLine(m));
        const WeekReport::ParsedSummary got = WeekReport::parseSummary(lines.join(m.chance(20) ? "\r\n" : "\n"));
        ++astray;
        EXPECT_LE(got.focus.size(), 3);
        EXPECT_TRUE(isTrimmed(got.summary));
        EXPECT_FALSE(got.summary.contains("**"));
        EXPECT_FALSE(got.summary.contains("##"));
        for (const QString &step : got.focus) {
            EXPECT_FALSE(step.isEmpty());
            EXPECT_TRUE(isTrimmed(step));
        }
    }
    EXPECT_EQ(wellFormed.tried, 300);
    EXPECT_EQ(wellFormed.reached, 300);
    EXPECT_EQ(astray, 300);
}

namespace {

QJsonArray validSummaries()
{
    QJsonArray a;
    for (int i = 0; i < 6; ++i) {
        WeekReport::Summary s{QStringLiteral("2025-11-%1").arg(10 + i), i % 2 ? "en" : "ru", QStringLiteral("Неделя %1").arg(i),
                              {"Отчёт", "Смета"}, QDateTime(QDate(2025, 11, 10 + i), QTime(17, 0), QTimeZone::utc())};
        a.append(s.toJson());
    }
    return a;
}

// The rule, element by element: every element an object with the five keys
// of their types, or the whole list reads as empty.
std::optional<QStringList> expectedProse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList prose;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        if (!v.isObject() || !o["week"].isString() || !o["lang"].isString() || !o["summary"].isString() ||
            !o["focus"].isArray() || !o["at"].isDouble())
            return std::nullopt;
        for (const QJsonValue &f : o["focus"].toArray())
            if (!f.isString())
                return std::nullopt;
        if (std::abs(o["at"].toDouble()) > 1e13)
            return std::nullopt;
        prose << o["summary"].toString();
    }
    return prose;
}

} // namespace

TEST(WeekSummaryStoreRandom, DamagedStoredLists)
{
    test::ScopedHome home;
    SettingsSuite &suite = *SettingsSuite::standard();
    const QJsonArray valid = validSummaries();
    test::Mutator m(20251212);
    test::ReachCount reach;
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = m.mutateListFile(valid, round);
        suite.setValue("weekReportAI", bytes);
        const QList<WeekReport::Summary> got = WeekReport::loadSummaries(suite);
        const std::optional<QStringList> expected = expectedProse(bytes);
        QStringList prose;
        for (const WeekReport::Summary &s : got)
            prose << s.summary;
        EXPECT_EQ(prose, expected.value_or(QStringList{})) << bytes.toStdString();
        if (!expected)
            ++refused;

        // A save on top always leaves a readable list, the new one first.
        const WeekReport::Summary fresh{"2025-12-08", "ru", "Свежая", {}, QDateTime(QDate(2025, 12, 12), QTime(17, 0), QTimeZone::utc())};
        WeekReport::saveSummary(suite, fresh);
        const QList<WeekReport::Summary> after = WeekReport::loadSummaries(suite);
        const bool ok = !after.isEmpty() && after.front() == fresh && after.size() <= 8;
        EXPECT_TRUE(ok);
        reach.count(ok && expected.has_value() && !expected->isEmpty());
    }
    EXPECT_GE(reach.reached, 120) << reach.reached << " of " << reach.tried << " kept their records";
    EXPECT_GE(refused, 40) << "damaged lists must be among the inputs";
}
