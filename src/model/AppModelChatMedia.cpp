#include "model/AppModel.h"

#include "chatmedia/ChatMediaFiles.h"
#include "cloud/DunmarCloud.h"

#include <memory>

namespace dunmar {

void AppModel::watchChatMedia()
{
    chatmedia::sweepChatMediaFiles();
    // The account as it stands now is the first value and purges nothing;
    // every later different one drops the opened copies of the one before.
    auto previous = std::make_shared<std::optional<QString>>(m_cloud->account());
    connect(
        m_cloud, &DunmarCloud::accountChanged, this,
        [cloud = m_cloud, previous] {
            if (cloud->account() == *previous)
                return;
            *previous = cloud->account();
            chatmedia::purgeChatMediaFiles();
        },
        Qt::QueuedConnection);
}

} // namespace dunmar
