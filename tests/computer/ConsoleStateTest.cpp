#include "computer/DeveloperConsole.h"

#include "cloud/DataVault.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dunmar::computer {
namespace {

TEST(ConsoleStateTest, AFirstConsoleStartsEmpty)
{
    test::ScopedHome home;
    DataVault vault(SettingsSuite::standard());
    DeveloperConsole console(&vault, SettingsSuite::standard());
    EXPECT_EQ(console.task(), QString());
    EXPECT_FALSE(console.sending());
    EXPECT_FALSE(console.sheet());
    EXPECT_FALSE(console.copied());
    EXPECT_FALSE(console.confirmClear());
    EXPECT_FALSE(console.addingQuick());
    EXPECT_EQ(console.newQuick(), QString());
    EXPECT_FALSE(console.renaming());
    EXPECT_EQ(console.newName(), QString());
    EXPECT_FALSE(console.confirmRemove());
    EXPECT_EQ(console.legacyFolder(), QString());
    EXPECT_EQ(console.folderMap(), QString());
    EXPECT_EQ(console.ownQuick(), QString());
    ASSERT_TRUE(console.link());
    EXPECT_TRUE(console.link()->computers().isEmpty());
    EXPECT_FALSE(console.link()->multi());
}

TEST(ConsoleStateTest, TheStoredValuesOutliveTheConsoleAndTheSheetSetsItsFlags)
{
    test::ScopedHome home;
    DataVault vault(SettingsSuite::standard());
    {
        DeveloperConsole console(&vault, SettingsSuite::standard());
        QSignalSpy stored(&console, &DeveloperConsole::storedChanged);
        console.setLegacyFolder(QStringLiteral("/srv"));
        console.setFolderMap(QStringLiteral("pc-1=/a"));
        console.setOwnQuick(QStringLiteral("Запусти тесты"));
        EXPECT_EQ(stored.size(), 3);
    }
    DeveloperConsole later(&vault, SettingsSuite::standard());
    EXPECT_EQ(later.legacyFolder(), QStringLiteral("/srv"));
    EXPECT_EQ(later.folderMap(), QStringLiteral("pc-1=/a"));
    EXPECT_EQ(later.ownQuick(), QStringLiteral("Запусти тесты"));
    EXPECT_EQ(SettingsSuite::standard()->stringValue(QStringLiteral("devFolder")), QStringLiteral("/srv"));
    EXPECT_EQ(SettingsSuite::standard()->stringValue(QStringLiteral("devFolderMap")), QStringLiteral("pc-1=/a"));
    EXPECT_EQ(SettingsSuite::standard()->stringValue(QStringLiteral("devQuickOwn")), QStringLiteral("Запусти тесты"));

    using M = DeveloperConsole::SetupMode;
    const struct {
        M mode;
        bool adds, rekeys;
    } cases[] = {{M::Setup, false, false}, {M::Rekey, false, true}, {M::Add, true, false}};
    for (const auto &c : cases) {
        later.setSheet(c.mode);
        EXPECT_EQ(later.sheet(), c.mode);
        EXPECT_EQ(DeveloperConsole::sheetAdds(c.mode), c.adds);
        EXPECT_EQ(DeveloperConsole::sheetRekeys(c.mode), c.rekeys);
    }
}

} // namespace
} // namespace dunmar::computer
