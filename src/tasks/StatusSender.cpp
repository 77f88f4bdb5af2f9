#include "tasks/StatusSender.h"

#include "cloud/DunmarCloud.h"

#include <QJsonObject>

namespace dunmar {

bool CloudStatusSender::configured() const
{
    return m_cloud && m_cloud->isConfigured();
}

QCoro::Task<bool> CloudStatusSender::send(QString shareCode, QString raw)
{
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud || !cloud->isConfigured())
        co_return false;
    // (No QStringLiteral in a coroutine: g++ 12 cannot copy its array into the frame.)
    QJsonObject body;
    body.insert(QString::fromLatin1("code"), shareCode);
    body.insert(QString::fromLatin1("state"), raw);
    const auto result = co_await cloud->call(QString::fromLatin1("taskState"), body);
    co_return result.reply.has_value();
}

} // namespace dunmar
