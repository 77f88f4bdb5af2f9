// Mascot lines on the test back end: "mascotLines" answers what was written
// for the account in the asked language, "mascotWrite" writes two more items
// of each asked kind and answers them, "mascotSeed" keeps what it was sent.
#include "backend/TestBackend.h"

#include <QJsonArray>

namespace dunmar::test {

namespace {

using A = TestBackend::Access;

const QStringList &kinds()
{
    static const QStringList all{"solo",          "talk",          "friends",        "bob",
                                 "nightSolo",     "nightMessages", "nightAssistant", "nightBob",
                                 "remarkEmpty",   "remarkUnread",  "remarkMany"};
    return all;
}

bool isDialogue(const QString &kind)
{
    return kind == QLatin1String("talk") || kind == QLatin1String("friends") || kind == QLatin1String("bob");
}

QString langOf(const BackendCall &c)
{
    return c.body.value(QLatin1String("lang")).toString() == QLatin1String("en") ? QStringLiteral("en")
                                                                                  : QStringLiteral("ru");
}

QJsonArray itemsOf(const QStringList &texts)
{
    QJsonArray out;
    for (const QString &text : texts)
        out << QJsonObject{{QStringLiteral("text"), text}};
    return out;
}

// The written items of one account and language, by kind.
QJsonObject linesOf(const QMap<QString, QStringList> &written, const QString &lang)
{
    QJsonObject out;
    const QString prefix = lang + QLatin1Char('/');
    for (auto it = written.begin(); it != written.end(); ++it) {
        if (it.key().startsWith(prefix))
            out.insert(it.key().mid(prefix.size()), itemsOf(it.value()));
    }
    return out;
}

// The next fault of the mascot operations applied to a good reply.
BackendReply answer(TestBackend &backend, const QString &op, QJsonObject lines)
{
    auto &faults = backend.mascotFaults[op];
    if (faults.empty() && !backend.standingMascotFaults.contains(op))
        return BackendReply::ok(QJsonObject{{QStringLiteral("lines"), lines}});
    auto fault = backend.standingMascotFaults.value(op);
    if (!faults.empty()) {
        fault = faults.front();
        faults.pop_front();
    }
    switch (fault) {
    case TestBackend::MascotFault::Fail:
        return BackendReply::error(503, QStringLiteral("unavailable"), QStringLiteral("Сервис временно недоступен"));
    case TestBackend::MascotFault::Malformed:
        return BackendReply::ok(QJsonObject{{QStringLiteral("lines"), QJsonArray{lines}}});
    case TestBackend::MascotFault::Huge: {
        QStringList many;
        for (int i = 0; i < 10'000; ++i)
            many << QStringLiteral("Шутка номер %1").arg(i);
        lines.insert(QStringLiteral("solo"), itemsOf(many));
        break;
    }
    case TestBackend::MascotFault::LongItem: {
        QJsonArray solo = lines.value(QLatin1String("solo")).toArray();
        solo.prepend(QJsonObject{{QStringLiteral("text"), QString(5000, QChar(u'ж'))}});
        lines.insert(QStringLiteral("solo"), solo);
        break;
    }
    }
    return BackendReply::ok(QJsonObject{{QStringLiteral("lines"), lines}});
}

} // namespace

void installMascotOperations(TestBackend &backend)
{
    backend.handle(QStringLiteral("mascotLines"), A::Account, [&backend](const BackendCall &c) {
        QMap<QString, QStringList> written = backend.mascotLines.value(c.account);
        for (auto it = backend.mascotLinesForAll.begin(); it != backend.mascotLinesForAll.end(); ++it)
            written[it.key()] = it.value() + written.value(it.key());
        return answer(backend, c.op, linesOf(written, langOf(c)));
    });

    backend.handle(QStringLiteral("mascotWrite"), A::Account, [&backend](const BackendCall &c) {
        const QString lang = langOf(c);
        QMap<QString, QStringList> fresh;
        for (const QJsonValue &v : c.body.value(QLatin1String("kinds")).toArray()) {
            const QString kind = v.toString();
            if (!kinds().contains(kind))
                continue;
            QStringList items;
            for (int i = 0; i < 2; ++i) {
                const int n = ++backend.mascotWrites;
                if (isDialogue(kind))
                    items << (lang == QLatin1String("en")
                                  ? QStringLiteral("a|Guest line %1\nb|Host line %1").arg(n)
                                  : QStringLiteral("a|Реплика гостя %1\nb|Ответ хозяина %1").arg(n));
                else
                    items << (lang == QLatin1String("en") ? QStringLiteral("Written line %1").arg(n)
                                                         : QStringLiteral("Написанная строка %1").arg(n));
            }
            fresh.insert(lang + QLatin1Char('/') + kind, items);
            backend.mascotLines[c.account][lang + QLatin1Char('/') + kind] += items;
        }
        return answer(backend, c.op, linesOf(fresh, lang));
    });

    backend.handle(QStringLiteral("mascotSeed"), A::Account, [&backend](const BackendCall &c) {
        backend.mascotSeeds << c.body;
        return BackendReply::ok(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

} // namespace dunmar::test
