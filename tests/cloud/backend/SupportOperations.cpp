// Support on the test back end: each account's own conversation, and the
// support owner's inbox over all of them, with answers and closing. A thread
// waits from a user's message until the owner answers or closes it. The
// operations named in the --faults file's "fail" list answer 503.
#include "backend/TestBackend.h"

#include "cloud/CloudRecords.h"
#include "platform/Clock.h"

namespace dunmar::test {

namespace {

QString supportNow() { return cloud::formatTime(Clock::instance().now()); }

QString field(const BackendCall &c, const char *key) { return c.body.value(QLatin1String(key)).toString(); }

BackendReply notOwner()
{
    return BackendReply::error(403, QStringLiteral("owner"), QStringLiteral("Только для поддержки"));
}

} // namespace

void TestBackend::installSupportOperations()
{
    using A = Access;
    auto conversation = [this](const QString &user) {
        return BackendReply::ok(QJsonObject{{QStringLiteral("messages"), support.value(user)}});
    };
    auto add = [this](const QString &user, bool owner, const QString &body) {
        support[user].append(QJsonObject{{QStringLiteral("at"), supportNow()},
                                         {QStringLiteral("who"), owner ? QStringLiteral("owner") : QStringLiteral("user")},
                                         {QStringLiteral("text"), body}});
    };

    handle(QStringLiteral("supportSend"), A::Account, [this, conversation, add](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        const QString body = field(c, "text");
        if (body.trimmed().isEmpty())
            return BackendReply::error(400, QStringLiteral("empty"), QStringLiteral("Пустое сообщение"));
        add(c.account, false, body);
        supportDevices.insert(c.account, field(c, "device"));
        supportWaiting.insert(c.account);
        return conversation(c.account);
    });
    handle(QStringLiteral("supportThread"), A::Account, [this, conversation](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        return conversation(c.account);
    });
    handle(QStringLiteral("supportInbox"), A::Account, [this](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        if (c.account != supportOwner)
            return notOwner();
        QJsonArray threads;
        for (auto it = support.begin(); it != support.end(); ++it) {
            const QJsonArray &messages = it.value();
            if (messages.isEmpty())
                continue;
            const QJsonObject last = messages.last().toObject();
            QJsonObject thread{{QStringLiteral("account"), it.key()},
                               {QStringLiteral("device"), supportDevices.value(it.key())},
                               {QStringLiteral("last"), last.value(QLatin1String("text"))},
                               {QStringLiteral("at"), last.value(QLatin1String("at"))},
                               {QStringLiteral("waiting"), supportWaiting.contains(it.key())},
                               {QStringLiteral("count"), messages.size()}};
            // A user without a profile name is sent without one.
            const Account *user = accountOf(it.key());
            const QString name = user ? user->profile.value(QLatin1String("name")).toString() : QString();
            if (!name.isEmpty())
                thread.insert(QStringLiteral("name"), name);
            threads.append(thread);
        }
        return BackendReply::ok(QJsonObject{{QStringLiteral("threads"), threads}});
    });
    for (const char *name : {"supportReply", "supportClose", "supportOwnerThread"}) {
        const QString op = QLatin1String(name);
        handle(op, A::Account, [this, op, conversation, add](const BackendCall &c) {
            if (chatFault(c.op))
                return chatFaultReply();
            if (c.account != supportOwner)
                return notOwner();
            const QString user = field(c, "account");
            if (!support.contains(user))
                return BackendReply::error(404, QStringLiteral("thread"), QStringLiteral("Нет такой переписки"));
            if (op == QLatin1String("supportReply")) {
                const QString body = field(c, "text");
                if (body.trimmed().isEmpty())
                    return BackendReply::error(400, QStringLiteral("empty"), QStringLiteral("Пустой ответ"));
                add(user, true, body);
            }
            if (op != QLatin1String("supportOwnerThread"))
                supportWaiting.remove(user);
            return conversation(user);
        });
    }
}

} // namespace dunmar::test
