#include "CloudPeerCall.h"

#include "calls/CallCloudEnv.h"
#include "calls/ToneShare.h"
#include "calls/CallManager.h"
#include "calls/CallPeer.h"
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"
#include "cloud/DunmarCloud.h"
#include "messenger/Realtime.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>


namespace {

using dunmar::calls::CallAudio;
using dunmar::calls::CallManager;
using Kind = dunmar::calls::CallPhase::Kind;

QString phaseName(Kind kind)
{
    switch (kind) {
    case Kind::Idle: return QStringLiteral("idle");
    case Kind::Outgoing: return QStringLiteral("outgoing");
    case Kind::Incoming: return QStringLiteral("incoming");
    case Kind::Connecting: return QStringLiteral("connecting");
    case Kind::Active: return QStringLiteral("active");
    case Kind::Ended: return QStringLiteral("ended");
    }
    return {};
}

} // namespace

PeerCall::PeerCall(dunmar::DunmarCloud &cloud, double hertz)
    : m_audio(std::make_unique<CallAudio>(CallAudio::Source::tone(hertz))), m_channel(new dunmar::Realtime(this))
{
    m_audio->setPlayoutTap([this](const qint16 *s, int n) {
        std::lock_guard lock(m_mutex);
        m_heard.insert(m_heard.end(), s, s + n);
        // Ten seconds are plenty for any question.
        if (m_heard.size() > 960'000u)
            m_heard.erase(m_heard.begin(), m_heard.end() - 480'000);
    });
    CallManager::Env env = dunmar::calls::cloudCallEnv(&cloud, *m_channel);
    env.audio = CallAudio::Source::tone(hertz);
    env.systemUI = false;
    env.device = QStringLiteral("peer-") + QString::number(hertz);
    CallAudio *audio = m_audio.get();
    m_engine = std::make_unique<CallManager>(env, [audio](const CallAudio::Source &) {
        return dunmar::calls::makeWebRtcFactory(*audio, {.loopbackOnly = true});
    });
    // A ring is answered on the next turn of the loop, once it is fully taken.
    CallManager *engine = m_engine.get();
    connect(engine, &CallManager::phaseChanged, this, [engine] {
        if (engine->phase().kind == Kind::Incoming)
            QTimer::singleShot(0, engine, [engine] {
                if (engine->phase().kind == Kind::Incoming)
                    engine->accept();
            });
    });
    m_engine->install(*m_channel);
    m_channel->start(&cloud);
}

PeerCall::~PeerCall()
{
    m_engine.reset();
    m_audio->setPlayoutTap({});
}

std::vector<qint16> PeerCall::lastHeard(int samples)
{
    std::lock_guard lock(m_mutex);
    const int n = std::min<int>(samples, int(m_heard.size()));
    return {m_heard.end() - n, m_heard.end()};
}

QJsonObject PeerCall::state() const
{
    QJsonArray peers;
    for (const auto *p : m_engine->peers())
        peers.append(QJsonObject{{"account", p->account()}, {"connected", p->connected()}});
    return {{"ok", true},
            {"phase", phaseName(m_engine->phase().kind)},
            {"call", m_engine->callIDText()},
            {"group", m_engine->group()},
            {"peers", peers}};
}

std::optional<QJsonObject> PeerCall::run(const QJsonObject &command)
{
    const QString cmd = command.value(QLatin1String("cmd")).toString();
    if (cmd == QLatin1String("callState"))
        return state();
    if (cmd == QLatin1String("callHears")) {
        // Half a second: whole cycles of every tone in steps of 2 Hz.
        const auto last = lastHeard(24000);
        QJsonArray shares;
        for (const QJsonValue &v : command.value(QLatin1String("hertz")).toArray())
            shares.append(last.size() == 24000u ? dunmar::test::toneShare(last, v.toDouble()) : 0.0);
        return QJsonObject{{"ok", true}, {"shares", shares}};
    }
    if (cmd == QLatin1String("callStart")) {
        const QString room = command.value(QLatin1String("room")).toString();
        QCoro::connect(m_engine->start(room, QStringLiteral("Звонок"), false,
                                       command.value(QLatin1String("count")).toInt()),
                       this, [] {});
        return QJsonObject{{"ok", true}};
    }
    if (cmd == QLatin1String("callHangUp")) {
        m_engine->hangUp();
        return QJsonObject{{"ok", true}};
    }
    return std::nullopt;
}
