#pragma once

#include "llm/LiteCatalogue.h"
#include "platform/hub/ModelHub.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

class SettingsSuite;

// Fetches a variant's files from the model hub into its folder: lists the
// repository, keeps what is already in place, downloads the rest (resuming
// ".part" files) and marks the variant complete once every listed file has
// its size. "litePending" names the variant from begin() until it is
// complete or stopped, so the next start of the program resumes it.
class LiteDownloader : public QObject
{
    Q_OBJECT
public:
    LiteDownloader(SettingsSuite *settings, ModelHub *hub, QObject *parent = nullptr);
    ~LiteDownloader() override;

    static QUrl hubRoot();    // the public hub
    static QUrl mirrorRoot(); // its mirror, tried after it
    // The addresses tried for the listing: "liteHost" alone when it is set,
    // else the hub and its mirror.
    QList<QUrl> hosts() const;

    // A test hub's authority from DUNMAR_HUB_CA (a PEM file), trusted only
    // while every host is a loopback address; false when nothing was added.
    static bool trustTestAuthority(ModelHub &hub, const QList<QUrl> &hosts);

    void begin(LiteVariant variant);
    void stop(); // ends the transfer; ".part" files stay
    bool isRunning() const { return m_running; }
    std::optional<LiteVariant> variant() const { return m_variant; }

Q_SIGNALS:
    void progress(double fraction);
    void failed(const QString &text);
    void finished();

private:
    QCoro::Task<> start(LiteVariant variant, quint64 run);
    void finish(LiteVariant variant);
    void fail(const QString &text);

    SettingsSuite *m_settings;
    QPointer<ModelHub> m_hub;
    std::optional<LiteVariant> m_variant;
    HubDownload *m_job = nullptr; // child
    bool m_running = false;
    quint64 m_run = 0;
};

} // namespace dunmar
