#include "StandInAgent.h"

#include "cloud/DataVault.h"
#include "computer/TaskEnvelope.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QEventLoop>
#include <QTimer>

namespace dunmar::test {

std::optional<StandInAgent::KeyFile> StandInAgent::readKeyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    KeyFile out;
    bool haveKey = false, haveSecret = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("KEY=")) {
            out.key = QString::fromLatin1(line.mid(4));
            haveKey = true;
        } else if (line.startsWith("SECRET=")) {
            const auto decoded = QByteArray::fromBase64Encoding(
                line.mid(7), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && decoded.decoded.size() == 32) {
                out.secret = decoded.decoded;
                haveSecret = true;
            }
        }
    }
    if (!haveKey || !haveSecret)
        return std::nullopt;
    return out;
}

StandInAgent::StandInAgent(KeyFile keys, QUrl url, QSslConfiguration tls)
    : m_keys(std::move(keys)), m_url(std::move(url)), m_tls(std::move(tls)), m_net(new QNetworkAccessManager)
{
}

StandInAgent::~StandInAgent() { delete m_net; }

QString StandInAgent::seal(const QString &text) const { return DataVault::sealTextWith(m_keys.secret, text); }

std::optional<QJsonObject> StandInAgent::post(const QString &op, QJsonObject body)
{
    body.insert(QStringLiteral("op"), op);
    body.insert(QStringLiteral("key"), m_keys.key);
    QNetworkRequest request(m_url);
    request.setSslConfiguration(m_tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_net->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const bool done = reply->isFinished();
    const QByteArray bytes = done ? reply->readAll() : QByteArray();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (!done || status != 200)
        return std::nullopt;
    return QJsonDocument::fromJson(bytes).object();
}

bool StandInAgent::hello(const QString &host, const QStringList &folders, bool online)
{
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(folders)).toJson(QJsonDocument::Compact));
    QJsonObject body{{QStringLiteral("host"), host}, {QStringLiteral("online"), online}};
    body.insert(QStringLiteral("folders"), folders.isEmpty() ? QString() : seal(list));
    return post(QStringLiteral("agentHello"), body).has_value();
}

QList<StandInAgent::Task> StandInAgent::work(const Answer &answer)
{
    return take([&answer](const Task &task) { return Outcome{QStringLiteral("done"), answer(task)}; });
}

QList<StandInAgent::Task> StandInAgent::take(const Reply &reply)
{
    QList<Task> tasks;
    const auto taken = post(QStringLiteral("agentTake"), {});
    if (!taken)
        return tasks;
    for (const QJsonValue &v : taken->value(QLatin1String("jobs")).toArray()) {
        const QJsonObject job = v.toObject();
        Task task;
        task.job = job.value(QLatin1String("id")).toString();
        const auto plain = computer::openTask(m_keys.secret, job.value(QLatin1String("text")).toString());
        QJsonObject done{{QStringLiteral("id"), task.job}};
        if (!plain) {
            done.insert(QStringLiteral("status"), QStringLiteral("failed"));
            done.insert(QStringLiteral("result"), seal(QStringLiteral("не открылось")));
        } else {
            task.plain = *plain;
            task.envelope = QJsonDocument::fromJson(plain->toUtf8()).object();
            const auto outcome = reply(task);
            if (!outcome) {
                tasks << task;
                continue;
            }
            done.insert(QStringLiteral("status"), outcome->status);
            done.insert(QStringLiteral("result"), seal(outcome->result));
        }
        post(QStringLiteral("agentDone"), done);
        tasks << task;
    }
    return tasks;
}

} // namespace dunmar::test
