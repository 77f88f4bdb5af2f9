#include "calls/CallPeer.h"

#include "platform/Clock.h"

namespace dunmar::calls {

CallPeer::CallPeer(QString account, QString device, QString name, QObject *parent)
    : QObject(parent),
      createdAt(Clock::instance().now()),
      m_account(std::move(account)),
      m_device(std::move(device)),
      m_name(std::move(name))
{
}

CallPeer::~CallPeer()
{
    if (pc) {
        pc->setRemoteVideoSink({});
        pc->close();
    }
}

void CallPeer::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CallPeer::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged();
}

void CallPeer::setReconnecting(bool reconnecting)
{
    if (m_reconnecting == reconnecting)
        return;
    m_reconnecting = reconnecting;
    Q_EMIT reconnectingChanged();
}

void CallPeer::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

void CallPeer::setCode(const std::optional<QString> &code)
{
    if (m_code == code)
        return;
    m_code = code;
    Q_EMIT codeChanged();
}

void CallPeer::setMedia(bool videoOn, bool muted, bool screen)
{
    if (m_videoOn == videoOn && m_muted == muted && m_screen == screen)
        return;
    m_videoOn = videoOn;
    m_muted = muted;
    m_screen = screen;
    Q_EMIT mediaChanged();
}

void CallPeer::setVideoOutput(QVideoSink *sink)
{
    if (!sink) {
        m_asking.clear();
        applyVideoOutput();
        return;
    }
    m_asking.removeAll(sink);
    m_asking.append(sink);
    // A view may go without giving its sink up (its sink is gone before its
    // own last word): the one that asked before it takes the picture back.
    connect(sink, &QObject::destroyed, this, &CallPeer::applyVideoOutput, Qt::QueuedConnection);
    applyVideoOutput();
}

void CallPeer::releaseVideoOutput(QVideoSink *sink)
{
    if (!sink)
        return;
    m_asking.removeAll(sink);
    applyVideoOutput();
}

void CallPeer::applyVideoOutput()
{
    m_asking.removeIf([](const QPointer<QVideoSink> &s) { return s.isNull(); });
    QVideoSink *now = m_asking.isEmpty() ? nullptr : m_asking.constLast().data();
    if (now == m_videoOutput && remoteVideo->sink() == now)
        return;
    m_videoOutput = now;
    remoteVideo->setSink(now);
}

} // namespace dunmar::calls
