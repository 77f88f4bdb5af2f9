#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <optional>

#include <qcorotask.h>

class QNetworkAccessManager;

namespace dunmar {

class DunmarCloud;

namespace sync {

// The plain transfers of sealed payloads and blobs to the addresses the back
// end hands out, under the client's storage rules: https only, the client's
// TLS set-up, 60 s without progress, a size cap on what comes down.
class Transfers : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 timeoutMs = 60'000;
    static constexpr qint64 maxBytes = 64ll << 20;

    explicit Transfers(DunmarCloud &cloud, QObject *parent = nullptr);

    // An address from a reply: https with a host, else none.
    static std::optional<QUrl> address(const QString &text);

    // The body of a GET answered with 200, or none.
    QCoro::Task<std::optional<QByteArray>> get(QUrl url);
    // A PUT of JSON bytes; true only for 200.
    QCoro::Task<bool> put(QUrl url, QByteArray body);

private:
    DunmarCloud &m_cloud;
    QNetworkAccessManager *m_network; // child
};

} // namespace sync
} // namespace dunmar
