#include "app/DeskStage.h"

#include "chat/ChatListRules.h"
#include "kit/Navigation.h"
#include "mascot/MascotStage.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

DeskStage::DeskStage(Navigation *nav, MascotStage *stage, ChatCounts counts, QObject *parent)
    : QObject(parent)
    , m_nav(nav)
    , m_stage(stage)
    , m_counts(std::move(counts))
{
    if (nav)
        connect(nav, &Navigation::deskChanged, this, &DeskStage::deskChanged);
}

std::pair<int, int> DeskStage::snapshotCounts()
{
    const auto &snapshot = chatRoomsSnapshot();
    if (!snapshot)
        return {0, 0};
    return {int(snapshot->rooms.size()), unreadRoomCount(snapshot->rooms, *SettingsSuite::standard())};
}

void DeskStage::deskChanged()
{
    if (!m_nav || !m_stage)
        return;
    const AppDesk::Kind page = m_nav->desk().kind;
    if (page == AppDesk::Kind::Briefing)
        m_stage->setPageOwner(QStringLiteral("briefing"));
    else if (page == AppDesk::Kind::Assistant)
        m_stage->setPageOwner(QStringLiteral("assistant"));
    else
        m_stage->setPageOwner(std::nullopt);
    // The assistant chat starts and stops its own scene as it comes and goes.
    if (page != AppDesk::Kind::Assistant) {
        m_stage->cancelTalk();
        m_stage->hush();
    }
    if (page == AppDesk::Kind::Messages) {
        const auto [rooms, unread] = m_counts ? m_counts() : std::pair<int, int>{0, 0};
        m_stage->remarkOnMessages(rooms, unread);
    } else if (page == AppDesk::Kind::Briefing) {
        m_stage->startChatter();
    }
}

} // namespace dunmar
