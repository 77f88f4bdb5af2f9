// The user's own support conversation: the copy, the unread answers, the
// send and the reload on activation.
#include "model/AppModel.h"

#include "kit/UiText.h"
#include "settings/SupportInboxModel.h"

namespace dunmar {

QList<cloud::SupportMessage> AppModel::support() const
{
    return m_support->messages();
}

int AppModel::unreadSupportCount() const
{
    return m_support->unreadCount();
}

QCoro::Task<bool> AppModel::sendSupportMessage(QString text)
{
    return m_support->send(std::move(text));
}

void AppModel::refreshSupport()
{
    QPointer<AppModel> self(this);
    if (m_cloud->unlimited())
        QCoro::connect(countWaitingSupport(), this, [] {});
    QCoro::connect(m_support->refresh(), this, [self](bool answered) {
        if (self && answered)
            self->showNotice(QStringLiteral("bubble.left.and.text.bubble.right.fill"), uiText("Ответ поддержки"));
    });
}

// The first count of a run only records the number; a later one that finds
// more than the value held (which the inbox also writes) raises the notice.
QCoro::Task<> AppModel::countWaitingSupport()
{
    QPointer<AppModel> self(this);
    const auto threads = co_await m_cloud->supportInbox();
    if (!self || !threads)
        co_return;
    const int waiting = SupportInboxModel::waitingCount(*threads);
    if (supportCounted && m_nav->supportWaiting() < waiting)
        showNotice(QStringLiteral("tray.full.fill"), uiText("Новое обращение в поддержку"));
    m_nav->setSupportWaiting(waiting);
    supportCounted = true;
}

} // namespace dunmar
