#include "backend/TestBackend.h"

namespace dunmar::test {

// Shared tasks uploaded by their maker: kept under their code with the
// maker's account as "owner" and the assignee's as "to", state "sent".
void TestBackend::installShareOperations()
{
    handle(QStringLiteral("share"), Access::Account, [this](const BackendCall &c) {
        const QString code = c.body.value(QLatin1String("code")).toString();
        const QString title = c.body.value(QLatin1String("title")).toString();
        if (code.isEmpty() || title.isEmpty())
            return BackendReply::error(400, QStringLiteral("missing"), QStringLiteral("Нет кода или названия"));
        if (sharedTasks.contains(code) && sharedTasks.value(code).value(QLatin1String("owner")).toString() != c.account)
            return BackendReply::error(409, QStringLiteral("taken"), QStringLiteral("Код занят"));
        QJsonObject task{{QStringLiteral("title"), title},
                         {QStringLiteral("person"), c.body.value(QLatin1String("person")).toString()},
                         {QStringLiteral("from"), c.body.value(QLatin1String("from")).toString()},
                         {QStringLiteral("note"), c.body.value(QLatin1String("note")).toString()},
                         {QStringLiteral("remind"), c.body.value(QLatin1String("remind")).toBool()},
                         {QStringLiteral("state"), QStringLiteral("sent")},
                         {QStringLiteral("owner"), c.account}};
        if (c.body.value(QLatin1String("due")).isString())
            task.insert(QStringLiteral("due"), c.body.value(QLatin1String("due")));
        if (c.body.value(QLatin1String("assignee")).isString())
            task.insert(QStringLiteral("to"), c.body.value(QLatin1String("assignee")));
        sharedTasks.insert(code, task);
        return BackendReply::ok(QJsonObject{{QStringLiteral("code"), code},
                                            {QStringLiteral("url"), QStringLiteral("https://dunmar.app/t/") + code}});
    });
}

} // namespace dunmar::test
