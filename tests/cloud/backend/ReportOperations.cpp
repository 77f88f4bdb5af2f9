#include "backend/TestBackend.h"

#include <QFile>
#include <QJsonDocument>

// Complaints ("report"), kept per account, and the chat fault switches.
namespace dunmar::test {

namespace {

const QSet<QString> &reasons()
{
    static const QSet<QString> all{QStringLiteral("spam"),    QStringLiteral("abuse"), QStringLiteral("threat"),
                                   QStringLiteral("sexual"),  QStringLiteral("illegal"), QStringLiteral("fake"),
                                   QStringLiteral("other")};
    return all;
}

} // namespace

bool TestBackend::chatFault(const QString &op) const
{
    return failingOps.contains(op);
}

BackendReply TestBackend::chatFaultReply()
{
    return BackendReply::error(503, QStringLiteral("unavailable"), QStringLiteral("Сервис временно недоступен"));
}

void installReportOperations(TestBackend &backend)
{
    backend.handle(QStringLiteral("report"), TestBackend::Access::Account, [&backend](const BackendCall &c) {
        if (backend.chatFault(c.op))
            return TestBackend::chatFaultReply();
        const QJsonValue account = c.body.value(QLatin1String("account"));
        const QJsonValue reason = c.body.value(QLatin1String("reason"));
        if (!account.isString() || account.toString().isEmpty() || !reasons().contains(reason.toString()))
            return BackendReply::error(400, QStringLiteral("bad_report"), QStringLiteral("Жалоба не разобрана"));
        backend.reports[c.account].append(c.body);
        return BackendReply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

} // namespace dunmar::test
