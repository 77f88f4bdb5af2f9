// A board's kind: its icon first, else the words of its title, tried in the
// keyword table's order.
#include "mascot/ProjectKind.h"

#include <gtest/gtest.h>

#include "support/RandomInput.h"

using namespace dunmar;
using namespace Qt::StringLiterals;

namespace {

struct BoardCase {
    const char16_t *icon;
    const char16_t *title;
    ProjectKind kind;
};

class BoardKinds : public ::testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardKinds, IconFirstThenTitle)
{
    const BoardCase &c = GetParam();
    EXPECT_EQ(projectkind::ofBoard(QString::fromUtf16(c.icon), QString::fromUtf16(c.title)), c.kind)
        << QString::fromUtf16(c.title).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardKinds,
    ::testing::Values(
        // The icon decides, whatever the title says.
        BoardCase{u"megaphone", u"Разработка сайта", ProjectKind::Marketing},
        BoardCase{u"paintpalette", u"Бюджет", ProjectKind::Design},
        BoardCase{u"chevron.left.forwardslash.chevron.right", u"", ProjectKind::Development},
        BoardCase{u"chart.line.uptrend.xyaxis", u"Разное", ProjectKind::Sales},
        BoardCase{u"person.badge.plus", u"", ProjectKind::Hiring},
        // Any other icon leaves it to the title.
        BoardCase{u"folder", u"Разработка сайта", ProjectKind::Development},
        BoardCase{u"", u"Отчётность за квартал", ProjectKind::Finance},
        BoardCase{u"", u"ОТЧЁТНОСТЬ", ProjectKind::Finance},
        BoardCase{u"", u"Dev", ProjectKind::Development},
        BoardCase{u"", u"dev-сервер", ProjectKind::Development},
        BoardCase{u"", u"Devices", ProjectKind::General},
        BoardCase{u"", u"Apple Store", ProjectKind::Sales},
        BoardCase{u"", u"App", ProjectKind::Development},
        BoardCase{u"", u"PR-кампания", ProjectKind::Marketing},
        BoardCase{u"", u"Texture pack", ProjectKind::Content},
        BoardCase{u"", u"123", ProjectKind::General},
        BoardCase{u"", u"🎉🚀", ProjectKind::General},
        BoardCase{u"", u"", ProjectKind::General},
        BoardCase{u"", u"Разное", ProjectKind::General},
        BoardCase{u"", u"Ozon магазин", ProjectKind::Sales},
        BoardCase{u"", u"Wildberries", ProjectKind::Sales},
        BoardCase{u"", u"Иллюстрации к книге", ProjectKind::Design},
        BoardCase{u"", u"We hired two", ProjectKind::Hiring},
        BoardCase{u"", u"uikit", ProjectKind::General},
        // Several kinds in one title: the table's order wins, not the words'.
        BoardCase{u"", u"Маркетинг сайта", ProjectKind::Marketing},
        BoardCase{u"", u"Сайт и маркетинг", ProjectKind::Marketing},
        BoardCase{u"", u"Бюджет рекламы", ProjectKind::Marketing},
        BoardCase{u"", u"Продажи приложения", ProjectKind::Sales},
        BoardCase{u"", u"Логотип для интернет-магазина", ProjectKind::Design}));

TEST(ProjectKindWords, FoldedAndSplitOnAnythingButLettersAndDigits)
{
    EXPECT_EQ(projectkind::titleWords(QStringLiteral("PR-кампания")), (QStringList{u"pr"_s, u"кампания"_s}));
    EXPECT_EQ(projectkind::titleWords(QStringLiteral("ЁЛКА 2026!")), (QStringList{u"елка"_s, u"2026"_s}));
    EXPECT_EQ(projectkind::titleWords(QStringLiteral("  ,,🎉 ")), QStringList{});
}

TEST(ProjectKindNames, RawNamesReadBackExactly)
{
    const QStringList names{u"design"_s, u"development"_s, u"marketing"_s, u"sales"_s,
                            u"hiring"_s, u"finance"_s,     u"content"_s,   u"general"_s};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(projectkind::rawName(allProjectKinds[size_t(i)]), names[i]);
        EXPECT_EQ(projectkind::fromRaw(names[i]), allProjectKinds[size_t(i)]);
    }
    EXPECT_EQ(projectkind::fromRaw(u"Design"_s), std::nullopt);
    EXPECT_EQ(projectkind::fromRaw(QString()), std::nullopt);
    EXPECT_EQ(projectkind::iconKinds().size(), 5);
    int keywords = 0;
    for (const auto &entry : projectkind::titleKeywords())
        keywords += int(entry.second.size());
    EXPECT_EQ(keywords, 16 + 18 + 16 + 24 + 27 + 27 + 53);
}

// Board titles come from other devices and members: any text gives a kind,
// the same for any letter case, and a table icon always wins.
TEST(ProjectKindRandom, AnyTitleGivesAKindAndCaseDoesNotMatter)
{
    test::Mutator m(7501);
    test::ReachCount reach;
    const QStringList seeds{u"Разработка сайта"_s, u"Бюджет"_s, u"dev-сервер"_s, u"PR-кампания"_s, u"Devices"_s};
    for (int i = 0; i < 600; ++i) {
        QString title = i % 3 == 0 ? m.hostileString() : m.randomString(40);
        if (i % 5 == 0)
            title = seeds[i / 5 % seeds.size()] + title;
        const ProjectKind kind = projectkind::fromTitle(title);
        const bool known = projectkind::fromRaw(projectkind::rawName(kind)) == kind;
        const bool caseFree = projectkind::fromTitle(title.toLower()) == kind;
        const bool iconWins = projectkind::ofBoard(u"megaphone"_s, title) == ProjectKind::Marketing;
        EXPECT_TRUE(known && caseFree && iconWins) << title.toStdString();
        reach.count(known && caseFree && iconWins);
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_EQ(reach.reached, 600);
}

} // namespace
