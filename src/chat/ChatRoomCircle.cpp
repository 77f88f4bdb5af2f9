#include "chat/ChatRoomModel.h"

#include "chatmedia/CircleStitch.h"
#include "kit/UiText.h"

namespace dunmar {

namespace {

QCoro::Task<std::optional<QString>> stitchedCircle(QString first, QStringList rest)
{
    const chatmedia::CircleStitchResult stitched = co_await chatmedia::stitchCircleTakes(first, rest);
    if (!stitched.ok)
        co_return std::nullopt;
    co_return stitched.file;
}

} // namespace

void ChatRoomModel::queueCircle(const QStringList &takes, double seconds)
{
    if (takes.isEmpty())
        return;
    chatmedia::PendingSend entry;
    entry.id = QUuid::createUuid();
    entry.path = takes.first();
    entry.kind = QStringLiteral("video");
    entry.name = uiText("Кружок.mp4");
    entry.duration = seconds;
    entry.reply = m_replyTo;
    // Every take stays until the circle is sent or deleted: a stitch that
    // fails leaves the entry failed, to be tried again.
    entry.segments = takes;
    if (takes.size() > 1) {
        const QString first = takes.first();
        const QStringList rest = takes.mid(1);
        m_pendingPrepare.insert(entry.id, [first, rest] { return stitchedCircle(first, rest); });
    }
    m_pending->append(entry);
    setReply(std::nullopt, false);
    QCoro::connect(sendPending(entry), this, [] {});
}

} // namespace dunmar
