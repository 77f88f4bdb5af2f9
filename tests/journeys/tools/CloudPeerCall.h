#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <mutex>
#include <vector>

namespace dunmar {
class DunmarCloud;
class Realtime;
namespace calls {
class CallAudio;
class CallManager;
} // namespace calls
} // namespace dunmar

// The peer as a member of calls (--call-tone <hertz>): a headless call engine
// over a call audio device of its own that sends a tone, on a realtime
// channel of its own, loopback only. Every ring is answered at once. Its
// commands, one JSON object in and one out:
//   {"cmd": "callState"}                  {"phase", "call", "group", "peers": [{"account", "connected"}]}
//   {"cmd": "callHears", "hertz": [f]}    {"shares": [s]}: each tone's share of the last half second played
//   {"cmd": "callStart", "room", "count"} places a call of the room for that many people
//   {"cmd": "callHangUp"}                 hangs up the call under way
class PeerCall : public QObject
{
public:
    PeerCall(dunmar::DunmarCloud &cloud, double hertz);
    ~PeerCall() override;
    // The answer to a command above; none for a command of another kind.
    std::optional<QJsonObject> run(const QJsonObject &command);

private:
    QJsonObject state() const;
    std::vector<qint16> lastHeard(int samples);

    // Declared in the order they must go: engine, channel, device.
    std::unique_ptr<dunmar::calls::CallAudio> m_audio;
    dunmar::Realtime *m_channel;
    std::unique_ptr<dunmar::calls::CallManager> m_engine;
    std::mutex m_mutex;
    std::vector<qint16> m_heard;
};
