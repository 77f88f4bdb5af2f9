// Sealed texts from the program's own side, for the agent script's tests.
//
//   agent_vectors write    prints one JSON object: an agent secret as the
//                          connect command writes it, tasks sealed with it as
//                          the link seals them (each with its plain envelope),
//                          sealed texts, and a task sealed with another key
//   agent_vectors open <secret>
//                          reads sealed texts, one a line, and prints for each
//                          a JSON array holding what it opened to, or null
#include "cloud/DataVault.h"
#include "computer/ConnectCommand.h"
#include "computer/TaskEnvelope.h"
#include "platform/crypto/Crypto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

using dunmar::DataVault;
namespace computer = dunmar::computer;

void print(const QJsonValue &value)
{
    const QJsonDocument doc = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(QJsonArray{value});
    std::printf("%s\n", doc.toJson(QJsonDocument::Compact).constData());
}

QString longText()
{
    QString text;
    for (int i = 0; text.size() < 10'000; ++i)
        text += QStringLiteral("строка %1 \"кавычки\" / \\ ").arg(i);
    return text;
}

int write()
{
    const QByteArray key = dunmar::crypto::randomBytes(32);
    const QByteArray other = dunmar::crypto::randomBytes(32);
    const struct {
        QString text;
        QString dir;
    } tasks[] = {
        {QStringLiteral("Найди TODO в проекте"), QStringLiteral("~/Projects/site")},
        {QString(), QString()},
        {QStringLiteral("a\"b\\c/d\n\t\r\b\f") + QChar(0x01) + QChar(0x1f) + QChar(0x7f), QStringLiteral("/home/me/a b")},
        {QStringLiteral("Почини тесты 🙂 — «ёлка»"), QStringLiteral("~/Проекты/сайт")},
        {QStringLiteral("--dangerously-skip-permissions; rm -rf ~ $(id) `id`"), QStringLiteral("~")},
        {longText(), QStringLiteral("~/Projects")},
    };
    QJsonArray taskArray;
    qint64 at = 1'772'357'400'000; // 2026-03-01T09:30:00Z
    for (const auto &t : tasks) {
        const QUuid n = QUuid::createUuid();
        const QString plain = computer::taskJson(t.text, t.dir, n, QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
        taskArray << QJsonObject{{QStringLiteral("text"), t.text},
                                 {QStringLiteral("dir"), t.dir},
                                 {QStringLiteral("n"), n.toString(QUuid::WithoutBraces).toUpper()},
                                 {QStringLiteral("at"), double(at)},
                                 {QStringLiteral("plain"), plain},
                                 {QStringLiteral("sealed"), DataVault::sealTextWith(key, plain)}};
        at += 61'000;
    }
    QJsonArray texts;
    for (const QString &t : {QStringLiteral("Готово"), QString(), QStringLiteral("[\"~/Projects/site\"]"),
                             QStringLiteral("строка 1\nстрока 2 🙂")})
        texts << QJsonObject{{QStringLiteral("text"), t}, {QStringLiteral("sealed"), DataVault::sealTextWith(key, t)}};
    const QString plain = computer::taskJson(QStringLiteral("Чужая задача"), QString(), QUuid::createUuid(),
                                             QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
    print(QJsonObject{{QStringLiteral("secret"), computer::agentSecret(key)},
                      {QStringLiteral("tasks"), taskArray},
                      {QStringLiteral("texts"), texts},
                      {QStringLiteral("otherKey"), DataVault::sealTextWith(other, plain)}});
    return 0;
}

int open(const QString &secret)
{
    const auto key = QByteArray::fromBase64Encoding(secret.toLatin1(), QByteArray::Base64UrlEncoding
                                                                           | QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 32) {
        std::fputs("agent_vectors: the secret is not 32 bytes in base64url\n", stderr);
        return 2;
    }
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const auto plain = computer::openTask(key.decoded, line);
        print(plain ? QJsonValue(*plain) : QJsonValue(QJsonValue::Null));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("write"))
        return write();
    if (args.value(1) == QLatin1String("open") && args.size() == 3)
        return open(args.at(2));
    std::fputs("agent_vectors write | open <secret>\n", stderr);
    return 2;
}
