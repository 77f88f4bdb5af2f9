#include "ProjectsTestSupport.h"

#include "projects/BoardMembersModel.h"
#include "projects/ProjectStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

class BoardMembersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.replaceAll({board(1, "Склад", {"Надо", "Готово"})});
        sheet.setStore(&store);
        sheet.setProjectId(uuidText(1));
    }
    void share(QList<Project::Member> members, std::optional<QString> url = QString("https://dunmar.app/p/ABCDEFGHJKLM"))
    {
        store.applyBoard({{"code", "ABCDEFGHJKLM"}}, uuid(1));
        Project p = *store.project(uuid(1));
        p.members = members;
        p.shareURL = url;
        store.replaceAll({p});
    }
    static QList<Project::Member> people(int n, int me, bool meOwns)
    {
        QList<Project::Member> out;
        for (int i = 0; i < n; ++i)
            out << Project::Member{QString("A%1").arg(i), QString("ира %1").arg(i), i == 0 && meOwns ? true : i == 0,
                                   i == me};
        return out;
    }

    ScopedHome home;
    ProjectStore store{QDir(home.path()).filePath("projects.json")};
    BoardMembersModel sheet;
};

TEST_F(BoardMembersTest, ALocalBoardOffersTheInvitationWithTheTrueNote)
{
    EXPECT_FALSE(sheet.shared());
    EXPECT_EQ(sheet.boardName(), "Склад");
    EXPECT_EQ(sheet.buttonLabel(), "Команда");
    EXPECT_EQ(sheet.shareLabel(), "Пригласить людей");
    EXPECT_EQ(BoardMembersModel::privacyNote(),
              "Карточки, голосовые и файлы доски хранятся на сервере Дунмара и видны всем участникам; "
              "сквозного шифрования у общих досок нет.");
    sheet.setProjectId(uuidText(9));
    EXPECT_EQ(sheet.boardName(), "");
    EXPECT_FALSE(sheet.shared());
    sheet.share(); // no sync: nothing runs, nothing stays busy
    EXPECT_FALSE(sheet.working());
}

TEST_F(BoardMembersTest, SeatsRowsAndWhatTheOwnerOrAMemberMayDo)
{
    struct Case {
        int members;
        int me;          // -1: nobody marked "me"
        bool invite;
        bool owner;
    } cases[] = {{19, 0, true, true}, {20, 0, false, true}, {3, 1, true, false}, {2, -1, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.members * 10 + c.me);
        share(people(c.members, c.me, true));
        EXPECT_TRUE(sheet.shared());
        EXPECT_EQ(sheet.seats(), QString("Участники · %1 из 20").arg(c.members));
        EXPECT_EQ(sheet.buttonLabel(), QString::number(c.members));
        EXPECT_EQ(sheet.inviteEnabled(), c.invite);
        EXPECT_EQ(sheet.ownerView(), c.owner);
        EXPECT_EQ(sheet.leaveLabel(), c.owner ? "Закрыть доступ всем" : "Выйти из проекта");
        EXPECT_EQ(sheet.footnote(), c.owner ? "Доска останется у вас, у остальных — их копия без новых правок."
                                            : "Копия доски останется у вас.");
        const QVariantList rows = sheet.members();
        ASSERT_EQ(rows.size(), c.members);
        for (int i = 0; i < c.members; ++i) {
            const QVariantMap row = rows[i].toMap();
            EXPECT_EQ(row["name"], QString("ира %1").arg(i) + (i == c.me ? " (вы)" : ""));
            EXPECT_EQ(row["initial"], "И");
            EXPECT_EQ(row["owner"], i == 0);
            EXPECT_EQ(row["removable"], c.owner && i != c.me);
        }
    }
}

// Members' and boards' names come from others: cleaned of direction controls,
// isolated where they read right to left, so " (вы)" stays after the name.
TEST_F(BoardMembersTest, NamesFromOthersCannotReorderTheSheet)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    share({Project::Member{"A0", QString::fromUtf16(u"Ира\u202Eари"), true, false},
           Project::Member{"A1", QString::fromUtf16(u"\u2067נועה"), false, true}});
    Project p = *store.project(uuid(1));
    p.name = QString::fromUtf16(u"مستودع\u202C");
    store.replaceAll({p});
    EXPECT_EQ(sheet.boardName(), fsi + QString::fromUtf16(u"مستودع") + pdi);
    const QVariantList rows = sheet.members();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()["name"], QString::fromUtf16(u"Ираари"));
    EXPECT_EQ(rows[1].toMap()["name"], fsi + QString::fromUtf16(u"נועה") + pdi + " (вы)");
    EXPECT_EQ(rows[1].toMap()["initial"], QString::fromUtf16(u"נ"));
}

TEST_F(BoardMembersTest, OnlyAnHttpsLinkOnOurHostsIsOffered)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QString("https://dunmar.app/p/ABCDEFGHJKLM"), "https://dunmar.app/p/ABCDEFGHJKLM"},
        {QString("http://dunmar.app/p/ABCDEFGHJKLM"), ""},
        {QString("https://evil.example/p/ABCDEFGHJKLM"), ""},
        {QString("javascript:alert(1)"), ""},
        {std::nullopt, ""},
    };
    for (const auto &[url, shown] : cases) {
        share(people(2, 0, true), url);
        EXPECT_EQ(sheet.link(), shown) << url.value_or("none").toStdString();
    }
    EXPECT_EQ(sheet.linkSubject(), "Проект «Склад»");
    EXPECT_EQ(sheet.linkMessage(), "Присоединяйтесь к проекту «Склад» в Дунмаре");
}
