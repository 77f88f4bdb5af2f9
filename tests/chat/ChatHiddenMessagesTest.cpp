#include "CloudTestSupport.h"

#include "messenger/ChatHiddenMessages.h"
#include "platform/SettingsSuite.h"

using namespace dunmar;
using namespace dunmar::test;

class ChatHiddenMessagesTest : public CloudFixture
{};

TEST_F(ChatHiddenMessagesTest, HidingKeepsTheOrderOnceEachAndTheNewest2000)
{
    EXPECT_TRUE(hiddenChatMessageIDs("r1").isEmpty());
    hideChatMessage("a", "r1");
    hideChatMessage("b", "r1");
    hideChatMessage("a", "r1");
    EXPECT_EQ(settings()->value("chatHidden.r1").toStringList(), (QStringList{"a", "b"}));
    EXPECT_EQ(hiddenChatMessageIDs("r1"), (QSet<QString>{"a", "b"}));
    EXPECT_TRUE(hiddenChatMessageIDs("r2").isEmpty());

    for (int i = 0; i < 2000; ++i)
        hideChatMessage(QStringLiteral("m%1").arg(i), "r2");
    EXPECT_EQ(settings()->value("chatHidden.r2").toStringList().size(), 2000);
    hideChatMessage("m2000", "r2");
    const QStringList kept = settings()->value("chatHidden.r2").toStringList();
    ASSERT_EQ(kept.size(), 2000);
    EXPECT_EQ(kept.first(), QStringLiteral("m1"));
    EXPECT_EQ(kept.last(), QStringLiteral("m2000"));
}

TEST_F(ChatHiddenMessagesTest, ASettingOfAnotherKindReadsAsNone)
{
    settings()->setValue("chatHidden.r1", 5);
    EXPECT_TRUE(hiddenChatMessageIDs("r1").isEmpty());
    settings()->setValue("chatHidden.r1", QVariantList{"a", 3});
    EXPECT_TRUE(hiddenChatMessageIDs("r1").isEmpty());
    hideChatMessage("x", "r1");
    EXPECT_EQ(settings()->value("chatHidden.r1").toStringList(), QStringList{"x"});
}
