// Four real engines in one process, each with the library's factory over its
// own call audio device on a tone (440, 550, 660, 770 Hz), on loopback, in one
// group call: every pair of devices has its own connection. What share of the
// machine's cores the mesh takes while everyone talks.
#include "calls/CallEngineFixture.h"
#include "calls/TappedFactory.h"
#include "calls/ToneShare.h"

#include "meetings/SoundServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <list>
#include <mutex>
#include <set>

namespace dunmar::calls {
namespace {

double meshCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct MeshMember {
    QString account;
    std::unique_ptr<CallAudio> audio;
    std::mutex mutex;
    std::vector<qint16> heard;
    std::set<int> heardTones; // indices of the tones this member has heard
    std::unique_ptr<CallManager> m;

    std::vector<qint16> lastHeard(int samples)
    {
        std::lock_guard lock(mutex);
        const int n = std::min<int>(samples, int(heard.size()));
        return {heard.end() - n, heard.end()};
    }
};

// The four members and an in-process wire doing the back end's part: a
// ringing "call" rings the others, a "signal" reaches its "to", a "hangup"
// every other member.
struct FourWay {
    const QString call = QStringLiteral("mesh-1");
    const QStringList accounts{"alice", "bob", "carol", "dave"};
    const double tones[4] = {440, 550, 660, 770};
    std::list<MeshMember> members;

    FourWay()
    {
        const QString ticket = test::ticketFor(call, accounts, Clock::instance().now());
        for (int i = 0; i < 4; ++i) {
            MeshMember &member = members.emplace_back();
            member.account = accounts[i];
            member.audio = std::make_unique<CallAudio>(CallAudio::Source::tone(tones[i]));
            member.audio->setPlayoutTap([&member](const qint16 *s, int n) {
                std::lock_guard lock(member.mutex);
                member.heard.insert(member.heard.end(), s, s + n);
                if (member.heard.size() > 480'000u)
                    member.heard.erase(member.heard.begin(), member.heard.end() - 48'000);
            });
            CallManager::Env e;
            const QString account = accounts[i];
            e.account = [account] { return std::optional<QString>(account); };
            e.request = [this, ticket](QString operation, QJsonObject) -> QCoro::Task<CallManager::Reply> {
                if (operation == QLatin1String("callStart"))
                    co_return CallManager::Reply{QJsonObject{{"call", call}, {"ticket", ticket},
                                                             {"members", QJsonArray::fromStringList(accounts)}},
                                                 200};
                co_return CallManager::Reply{QJsonObject{}, 200};
            };
            e.send = [this, account](const QJsonObject &message) {
                QTimer::singleShot(0, [this, account, message] { route(account, message); });
            };
            e.connected = [] { return true; };
            e.audio = member.audio->source();
            e.systemUI = false;
            e.device = QStringLiteral("dev-") + account;
            member.m = std::make_unique<CallManager>(e, test::TappedFactory::maker(*member.audio));
            CallManager *engine = member.m.get();
            QObject::connect(engine, &CallManager::phaseChanged, engine, [engine] {
                if (engine->phase().kind == CallPhase::Kind::Incoming)
                    QTimer::singleShot(0, engine, [engine] {
                        if (engine->phase().kind == CallPhase::Kind::Incoming)
                            engine->accept();
                    });
            });
        }
    }
    ~FourWay()
    {
        for (MeshMember &member : members)
            member.m.reset();
        for (MeshMember &member : members)
            member.audio->setPlayoutTap({});
    }

    void route(const QString &from, const QJsonObject &message)
    {
        const auto type = message.value("type").toString();
        for (MeshMember &member : members) {
            if (member.account == from || !member.m)
                continue;
            if (type == QLatin1String("call") && message.value("ring").toBool())
                member.m->handleMessage(
                    {{"type", "ring"}, {"call", call}, {"from", from}, {"ticket", message.value("ticket")}});
            else if (type == QLatin1String("signal") && message.value("to").toString() == member.account)
                member.m->handleMessage(
                    {{"type", "signal"}, {"call", call}, {"from", from}, {"data", message.value("data")}});
            else if (type == QLatin1String("hangup"))
                member.m->handleMessage({{"type", "hangup"}, {"call", call}, {"from", from}});
        }
    }

    bool connect()
    {
        members.front().m->start(QStringLiteral("room-4"), QStringLiteral("Продажи"), false, 4);
        return dunmar::test::waitFor(
            [this] {
                for (MeshMember &member : members) {
                    if (member.m->phase().kind != CallPhase::Kind::Active || member.m->peers().size() != 3)
                        return false;
                    for (const auto *peer : member.m->peers())
                        if (!peer->connected())
                            return false;
                }
                return true;
            },
            20000);
    }
    // Everyone has heard the three other tones, each at some moment.
    bool allHearEachOther()
    {
        int i = 0;
        bool all = true;
        for (MeshMember &member : members) {
            const auto last = member.lastHeard(24000);
            for (int j = 0; j < 4 && last.size() == 24000u; ++j)
                if (j != i && dunmar::test::toneShare(last, tones[j]) >= 0.1)
                    member.heardTones.insert(j);
            all = all && member.heardTones.size() == 3;
            ++i;
        }
        return all;
    }
};

// Ten seconds of a four-way call, everyone sending a tone, all four ends in
// this one process. Everyone must first have heard the three others; the
// voice processing may wear a steady tone down after a while, so a tone
// counts once it was heard.
void BM_FourWayMeshCpu(benchmark::State &state)
{
    if (!dunmar::test::SoundServer::shared().isRunning()) {
        state.SkipWithError("no sound server");
        return;
    }
    FourWay mesh;
    if (!mesh.connect()) {
        state.SkipWithError("the mesh did not connect");
        return;
    }
    if (!dunmar::test::waitFor([&] { return mesh.allHearEachOther(); }, 10000)) {
        state.SkipWithError("not everyone hears the three others");
        return;
    }
    double cores = 0;
    for (auto _ : state) {
        const double cpu = meshCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        dunmar::test::waitFor([] { return false; }, 10000);
        cores = (meshCpuSeconds() - cpu) / (double(wall.nsecsElapsed()) / 1e9);
    }
    state.counters["cores_all_four"] = cores;
    state.counters["cores_per_member"] = cores / 4;
    mesh.members.front().m->hangUp();
    dunmar::test::waitFor([] { return false; }, 200); // closed peers go
}
BENCHMARK(BM_FourWayMeshCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace dunmar::calls
