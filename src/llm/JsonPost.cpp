#include "llm/JsonPost.h"

#include "kit/UiText.h"
#include "llm/Pending.h"
#include "platform/Timer.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

namespace dunmar {

struct JsonPost::Flight {
    QPointer<QNetworkReply> reply;
    Pending<PostReply> done;

    void finish(PostReply::Outcome outcome)
    {
        PostReply r;
        r.outcome = outcome;
        done.resolve(r);
        if (reply)
            reply->abort();
    }
};

JsonPost::JsonPost(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

JsonPost::~JsonPost()
{
    cancelAll();
}

void JsonPost::cancelAll()
{
    const auto flights = m_inFlight;
    for (const auto &flight : flights)
        flight->finish(PostReply::Outcome::Cancelled);
}

QCoro::Task<PostReply> JsonPost::post(QUrl url, Headers headers, QByteArray body, qint64 timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    auto flight = std::make_shared<Flight>();
    QNetworkReply *reply = m_network->post(request, body);
    flight->reply = reply;
    m_inFlight.push_back(flight);

    connect(reply, &QNetworkReply::finished, this, [flight, reply] {
        PostReply r;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            r.outcome = PostReply::Outcome::Answered;
            r.status = status.toInt();
            r.body = reply->readAll();
        } else {
            r.outcome = PostReply::Outcome::TransportFailed;
            r.error = reply->error();
        }
        flight->done.resolve(r);
    });

    Timer limit;
    limit.setSingleShot(true);
    connect(&limit, &Timer::timeout, this, [flight] { flight->finish(PostReply::Outcome::TimedOut); });
    limit.start(timeoutMs);

    QPointer<JsonPost> self(this);
    const PostReply result = co_await flight->done;
    if (self)
        std::erase(self->m_inFlight, flight);
    if (flight->reply)
        flight->reply->deleteLater();
    co_return result;
}

QString transportFailureText(const PostReply &reply)
{
    switch (reply.outcome) {
    case PostReply::Outcome::TimedOut:
        return uiText("Сервис не ответил вовремя");
    case PostReply::Outcome::Cancelled:
        return uiText("Запрос отменён");
    case PostReply::Outcome::Answered:
        return {};
    case PostReply::Outcome::TransportFailed:
        break;
    }
    switch (reply.error) {
    case QNetworkReply::ConnectionRefusedError:
        return uiText("Сервер не принимает подключение");
    case QNetworkReply::RemoteHostClosedError:
        return uiText("Сервер прервал соединение");
    case QNetworkReply::HostNotFoundError:
        return uiText("Сервер не найден");
    case QNetworkReply::TimeoutError:
        return uiText("Сервис не ответил вовремя");
    case QNetworkReply::SslHandshakeFailedError:
        return uiText("Не удалось установить защищённое соединение");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return uiText("Нет подключения к сети");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return uiText("Прокси-сервер не пропустил запрос");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return uiText("Сервис перенаправил запрос на другой адрес");
    default:
        return uiText("Ошибка сети");
    }
}

} // namespace dunmar
