#pragma once

#include "settings/LegalGuard.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace dunmar {

class Timer;

// Fetches one legal document at a time over https from the site: each
// redirect hop must stay on the site's https pages, the body is an HTML page
// of at most maxBytes, and a fetch that has not ended after timeoutMs is
// dropped. Replies are cached as their headers allow. A new fetch ends the
// one before.
class LegalFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxBytes = 1 << 20;
    static constexpr qint64 timeoutMs = 60'000;
    static constexpr int maxRedirects = 5;

    explicit LegalFetch(LegalSite site, QObject *parent = nullptr);
    ~LegalFetch() override;

    // The system's trust, and the authority of DUNMAR_CLOUD_CA for a site on
    // this machine.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    static QSslConfiguration trustFor(const LegalSite &site);
    // The replies are kept in this folder; none when empty.
    void setCacheFolder(const QString &folder);

    // Starts a fetch; an address outside the site gives failed() at once.
    void get(const QUrl &url);
    void stop();
    bool busy() const { return m_reply; }

Q_SIGNALS:
    // The page's bytes and its address after redirects.
    void fetched(const QUrl &url, const QByteArray &html);
    void failed(const QString &why);

private:
    void request(const QUrl &url);
    void fail(const QString &why);
    void finish();

    LegalSite m_site;
    QSslConfiguration m_ssl;
    QNetworkAccessManager *m_network; // child
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QString m_refused; // why the reply was cut off, when it was
    int m_hops = 0;
    Timer *m_timer; // child
};

} // namespace dunmar
