#include "chat/ChatHomeModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/Navigation.h"
#include "kit/ViewRegistry.h"

// The chat list's support row: the support owner's way into the inbox of
// all users' requests, everybody else's into their own support chat.
namespace dunmar {

bool ChatHomeModel::supportOffered()
{
    return ViewRegistry::shared()->has(supportViewName);
}

bool ChatHomeModel::showsSupport() const
{
    return m_filter == ChatFilter::Support && !isChatSearch(m_query) && supportOffered();
}

bool ChatHomeModel::supportOwner() const
{
    return m_cloud && m_cloud->unlimited();
}

int ChatHomeModel::supportCount() const
{
    if (!m_nav)
        return 0;
    return supportOwner() ? m_nav->supportWaiting() : m_nav->supportUnread();
}

QVariantMap ChatHomeModel::supportRowMap() const
{
    const int count = supportCount();
    const ChatSupportRow row = chatSupportRow(supportOwner(), count);
    return {{QStringLiteral("title"), row.title},
            {QStringLiteral("subtitle"), row.subtitle},
            {QStringLiteral("icon"), row.icon},
            {QStringLiteral("strong"), row.strong},
            {QStringLiteral("count"), count}};
}

void ChatHomeModel::openSupport()
{
    if (!m_nav)
        return;
    if (supportOwner())
        m_nav->setSupportInboxOpen(true);
    else
        m_nav->setSupportOpen(true);
}

} // namespace dunmar
