// The user's own support conversation: the copy, the unread answers, the
// send and the reload on activation.
#include "model/AppModel.h"

#include "kit/UiText.h"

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
    QCoro::connect(m_support->refresh(), this, [self](bool answered) {
        if (self && answered)
            self->showNotice(QStringLiteral("bubble.left.and.text.bubble.right.fill"), uiText("Ответ поддержки"));
    });
}

} // namespace dunmar
