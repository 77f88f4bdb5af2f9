// A message that goes, here or from the realtime channel, takes its
// attachment's copies with it.
#include "ChatRoomTestSupport.h"

#include "messenger/ChatAttachmentFiles.h"

#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class ChatDeletionFiles : public ChatRoomFixture
{
protected:
    QJsonObject withFile(const QString &id, int minute, const QString &sender, const QString &key)
    {
        QJsonObject m = message(id, minute, sender, QString());
        m.insert("attach", QJsonObject{{"kind", "file"}, {"key", key}, {"name", "Смета.pdf"}, {"size", 5}});
        writeFile(*chatfiles::storedCopyPath(key), "blob");
        writeFile(*chatfiles::openedCopyPath(key, QStringLiteral("Смета.pdf")), "%PDF");
        return m;
    }
    bool copiesOf(const QString &key) const
    {
        return QFileInfo::exists(*chatfiles::storedCopyPath(key))
            || QFileInfo::exists(*chatfiles::openedCopyPath(key, QStringLiteral("Смета.pdf")));
    }
};

} // namespace

TEST_F(ChatDeletionFiles, DeletingReleasesTheCopiesOfThatMessageOnly)
{
    const auto room = makeRoom();
    const QString peers = QStringLiteral("chat/r1/a/e2e.bin"), mine = QStringLiteral("chat/r1/b/e2e.bin"),
                  kept = QStringLiteral("chat/r1/c/e2e.bin");
    backend.roomMessages[roomId] = QJsonArray{withFile("a", 1, "bob", peers), withFile("b", 2, me, mine),
                                              withFile("c", 3, "bob", kept)};
    auto model = makeModel(room);
    settle(model->openRoom());
    ASSERT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));

    // The peer deleted theirs for everyone.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "a"}});
    EXPECT_FALSE(copiesOf(peers));
    EXPECT_TRUE(copiesOf(mine));

    // Ours, deleted on this device only.
    model->startDeleting("b");
    model->chooseDelete("me");
    EXPECT_FALSE(copiesOf(mine));
    EXPECT_TRUE(copiesOf(kept));
    ASSERT_TRUE(until([&] { return rowIds(*model) == (QStringList{"a", "c"}); })); // the peer's mark, and "c"
    EXPECT_TRUE(copiesOf(kept));
}
