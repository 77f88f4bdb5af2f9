#include "CaptureTrack.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>

namespace dunmar::bridge {

double monotonicSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

CaptureTrack::CaptureTrack(Now now) : m_now(std::move(now)) {}

bool CaptureTrack::begin(const std::string &path, bool mayReplace)
{
    const double now = m_now();
    std::lock_guard lock(m_mutex);
    m_startedAt = now;
    m_pausedAt = -1;
    m_pausedTotal = 0;
    m_written = 0;
    m_buffers = 0;
    m_restarts = 0;
    m_lastError.clear();
    if (!m_file.create(path, mayReplace)) {
        m_lastError = QString::fromStdString(m_file.error());
        return false;
    }
    return true;
}

void CaptureTrack::refuse(const QString &error)
{
    std::lock_guard lock(m_mutex);
    m_file.close();
    m_pausedAt = -1;
    m_pausedTotal = 0;
    m_written = 0;
    m_buffers = 0;
    m_restarts = 0;
    m_lastError = error;
}

void CaptureTrack::end()
{
    std::lock_guard lock(m_mutex);
    m_file.close();
}

bool CaptureTrack::capturing() const
{
    std::lock_guard lock(m_mutex);
    return m_file.isOpen();
}

void CaptureTrack::pause()
{
    const double now = m_now();
    std::lock_guard lock(m_mutex);
    if (m_pausedAt < 0)
        m_pausedAt = now;
}

void CaptureTrack::resume()
{
    const double now = m_now();
    std::lock_guard lock(m_mutex);
    if (m_pausedAt >= 0)
        m_pausedTotal += now - m_pausedAt;
    m_pausedAt = -1;
}

void CaptureTrack::add(const int16_t *samples, int64_t count)
{
    const double now = m_now();
    std::lock_guard lock(m_mutex);
    if (!m_file.isOpen() || m_pausedAt >= 0 || count <= 0)
        return;
    ++m_buffers;
    const auto expected = int64_t((now - m_startedAt - m_pausedTotal) * WavTrack::kRate);
    const int64_t gap = expected - count - m_written;
    if (gap > kLagFrames) {
        // A failed silence write ends the filling; the block is still written.
        const int64_t fill = std::min(gap, kMaxSilence);
        const int64_t before = m_file.frames();
        m_file.writeSilence(fill);
        m_written += m_file.frames() - before;
    }
    if (m_file.write(samples, count))
        m_written += count;
    else
        m_lastError = QString::fromStdString(m_file.error());
}

void CaptureTrack::countRestart()
{
    std::lock_guard lock(m_mutex);
    ++m_restarts;
}

int CaptureTrack::restarts() const
{
    std::lock_guard lock(m_mutex);
    return m_restarts;
}

void CaptureTrack::setError(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_lastError = text;
}

QString CaptureTrack::status() const
{
    std::lock_guard lock(m_mutex);
    const QJsonObject o {
        {QStringLiteral("seconds"), double(m_written) / double(WavTrack::kRate)},
        {QStringLiteral("buffers"), m_buffers},
        {QStringLiteral("restarts"), m_restarts},
        {QStringLiteral("error"), m_lastError},
    };
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace dunmar::bridge
