#include "app/CallEngine.h"

#include "app/CallWiring.h"

#include "calls/CallCloudEnv.h"
#include "calls/CallDevice.h"
#include "calls/CallManager.h"
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"
#include "calls/rtc/RtcScreenCapture.h"
#include "cloud/DunmarCloud.h"
#include "messenger/BlockList.h"
#include "messenger/Realtime.h"
#include "model/AppModel.h"
#include "platform/Log.h"
#include "voiceflow/VoiceFlow.h"

#include <QPointer>

namespace dunmar {
namespace {

using namespace calls;

// The library's factory together with the audio device it plays through;
// the device goes after the factory.
class OwnedFactory final : public RtcFactory
{
public:
    OwnedFactory(const CallAudio::Source &source, RtcOptions options)
        : m_audio(std::make_unique<CallAudio>(source)), m_factory(makeWebRtcFactory(*m_audio, options))
    {
    }
    bool ready() const { return m_factory != nullptr; }
    RtcAudio &audio() override { return m_factory->audio(); }
    std::shared_ptr<RtcVideoSource> createVideoSource(bool screencast) override
    {
        return m_factory->createVideoSource(screencast);
    }
    std::unique_ptr<RtcConnection> createConnection(const RtcConfig &config, RtcConnectionEvents events) override
    {
        return m_factory->createConnection(config, std::move(events));
    }

private:
    std::unique_ptr<CallAudio> m_audio;
    std::unique_ptr<RtcFactory> m_factory;
};

// Builds with the tests take DUNMAR_CALL_LOOPBACK=1, so that two programs on
// one machine talk over loopback alone; other builds never read it.
RtcOptions factoryOptions()
{
    RtcOptions options;
#ifdef DUNMAR_CALL_LOOPBACK_SWITCH
    options.loopbackOnly = qEnvironmentVariable("DUNMAR_CALL_LOOPBACK") == QLatin1String("1");
#endif
    return options;
}

} // namespace

std::unique_ptr<CallManager> startCallEngine(AppModel *model)
{
    CallManager::Env env = cloudCallEnv(model->cloud(), *Realtime::shared());
    env.audio = CallAudio::Source::microphone();
    env.systemUI = true;
    env.device = callDeviceID();
    env.blocked = [](const QString &account) { return BlockList::shared()->isBlocked(account); };
    const RtcOptions options = factoryOptions();
    if (options.loopbackOnly)
        platform::log(QStringLiteral("звонок: только loopback"));
    auto engine = std::make_unique<CallManager>(env, [options](const CallAudio::Source &source) -> std::unique_ptr<RtcFactory> {
        auto factory = std::make_unique<OwnedFactory>(source, options);
        if (!factory->ready())
            return nullptr;
        return factory;
    });
    QPointer<AppModel> app(model);
    engine->showNotice = [app](const QString &icon, const QString &text) {
        if (app)
            app->showNotice(icon, text);
    };
    engine->voiceRecording = [app] { return app && app->voice() && app->voice()->isRecording(); };
    engine->makeScreenCapture = makeDesktopScreenCapture;
    wireCallEngine(*engine, model);
    engine->install(*Realtime::shared());
    CallManager::setShared(engine.get());
    return engine;
}

} // namespace dunmar
