#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <qcorotask.h>

class QNetworkAccessManager;

namespace dunmar {

// The outcome of one POST: the HTTP answer, or why none came.
struct PostReply {
    enum class Outcome { Answered, TransportFailed, TimedOut, Cancelled };
    Outcome outcome = Outcome::TransportFailed;
    int status = 0; // the HTTP status; 0 when the reply was not HTTP
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Sends JSON POSTs, each raced against its time limit on the process clock.
// Redirects are followed only within the same origin, so headers that carry
// a key never travel to another host.
class JsonPost : public QObject
{
    Q_OBJECT
public:
    explicit JsonPost(QObject *parent = nullptr);
    ~JsonPost() override;

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    QCoro::Task<PostReply> post(QUrl url, Headers headers, QByteArray body, qint64 timeoutMs);

    // Ends every request under way; each gives Cancelled.
    void cancelAll();
    int inFlight() const { return int(m_inFlight.size()); }

private:
    struct Flight;
    QNetworkAccessManager *m_network; // child
    std::vector<std::shared_ptr<Flight>> m_inFlight;
};

// The Russian text for a transport failure.
QString transportFailureText(const PostReply &reply);

} // namespace dunmar
