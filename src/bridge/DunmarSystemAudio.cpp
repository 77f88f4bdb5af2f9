#include "DunmarSystemAudio.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using dunmar::bridge::PulseMonitor;

namespace {
constexpr int kMaxRestarts = 4;
constexpr int kRestartDelayMs = 1000;
}

DunmarSystemAudio::DunmarSystemAudio(QObject *parent) : QObject(parent) {}

DunmarSystemAudio::~DunmarSystemAudio() { stopCapture(); }

void DunmarSystemAudio::setFolder(const QString &folder)
{
    m_folder = folder;
}

QString DunmarSystemAudio::checkedPath(const QString &path, bool *ours) const
{
    *ours = false;
    if (m_folder.isEmpty() || path.isEmpty())
        return {};
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || parent.isEmpty() || info.fileName().isEmpty())
        return {};
    if (parent != folder && !parent.startsWith(folder + QLatin1Char('/')))
        return {};
    const QString full = parent + QLatin1Char('/') + info.fileName();
    *ours = m_ours.contains(full);
    return full;
}

void DunmarSystemAudio::startCapture(const QString &path)
{
    stopCapture();
    bool ours = false;
    const QString full = checkedPath(path, &ours);
    if (full.isEmpty()) {
        m_track.refuse(QStringLiteral("путь вне папки записи"));
        send(QStringLiteral("failed"), QStringLiteral("файл не создался"));
        return;
    }
    if (!ours && QFileInfo::exists(full)) {
        m_track.refuse(QStringLiteral("файл уже есть"));
        send(QStringLiteral("failed"), QStringLiteral("файл не создался"));
        return;
    }
    if (!m_track.begin(full.toStdString(), ours)) {
        send(QStringLiteral("failed"), QStringLiteral("файл не создался"));
        return;
    }
    m_ours.insert(full);
    connectMonitor();
}

void DunmarSystemAudio::connectMonitor()
{
    const quint64 generation = m_generation;
    m_monitor = std::make_unique<PulseMonitor>();
    PulseMonitor::Handlers handlers;
    handlers.samples = [this](const int16_t *samples, int64_t count) { m_track.add(samples, count); };
    handlers.event = [this, generation](PulseMonitor::Event event, const std::string &reason) {
        const QString text = QString::fromStdString(reason);
        QMetaObject::invokeMethod(this, [this, generation, event, text] {
            onMonitorEvent(generation, int(event), text);
        }, Qt::QueuedConnection);
    };
    if (!m_monitor->start(std::move(handlers))) {
        m_monitor.reset();
        send(QStringLiteral("failed"), QStringLiteral("звуковой сервер недоступен"));
    }
}

void DunmarSystemAudio::onMonitorEvent(quint64 generation, int kind, const QString &reason)
{
    if (generation != m_generation || !m_track.capturing())
        return;
    switch (PulseMonitor::Event(kind)) {
    case PulseMonitor::Event::Started:
        send(QStringLiteral("started"));
        break;
    case PulseMonitor::Event::Failed:
        m_monitor.reset();
        send(QStringLiteral("failed"), reason);
        break;
    case PulseMonitor::Event::Stopped: {
        m_monitor.reset();
        m_track.setError(reason);
        m_track.countRestart();
        const bool restart = m_track.restarts() < kMaxRestarts;
        send(QStringLiteral("stopped"), reason);
        if (restart) {
            QTimer::singleShot(kRestartDelayMs, this, [this, generation] {
                if (generation == m_generation && m_track.capturing() && !m_monitor)
                    connectMonitor();
            });
        }
        break;
    }
    }
}

void DunmarSystemAudio::stopCapture()
{
    ++m_generation;   // later events of this capture reach nobody
    m_monitor.reset();
    m_track.end();
}

void DunmarSystemAudio::send(const QString &event, const QString &reason)
{
    QJsonObject o {{QStringLiteral("event"), event}};
    if (!reason.isEmpty())
        o.insert(QStringLiteral("reason"), reason);
    const QString json = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // Always a later turn of the main thread, never inside the caller's call.
    QMetaObject::invokeMethod(this, [this, json] { Q_EMIT captureEvent(json); }, Qt::QueuedConnection);
}
