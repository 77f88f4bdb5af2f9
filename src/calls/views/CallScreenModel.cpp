#include "calls/views/CallScreenModel.h"

#include "calls/CallManager.h"
#include "calls/views/CallStatusText.h"
#include "calls/views/CallVideoLayout.h"
#include "kit/ShownNames.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace dunmar::calls {

using Kind = CallPhase::Kind;

QString callAvatarInitial(const QString &shown)
{
    // The letter of the name, not of the isolate it is shown in.
    const QString name = cleanedName(shown).trimmed();
    if (name.isEmpty())
        return {};
    // A letter outside the basic plane is two code units.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

CallScreenModel::CallScreenModel(QObject *parent)
    : QObject(parent), m_tick(new Timer(this))
{
    m_tick->setInterval(1000);
    connect(m_tick, &Timer::timeout, this, &CallScreenModel::changed);
}

CallScreenModel::~CallScreenModel() = default;

void CallScreenModel::setEngine(CallManager *engine)
{
    if (engine == m_engine)
        return;
    m_engine = engine;
    follow();
    Q_EMIT engineChanged();
    update();
}

void CallScreenModel::follow()
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (!m_engine)
        return;
    const auto on = [this](auto signal) { m_links << connect(m_engine, signal, this, &CallScreenModel::update); };
    on(&CallManager::phaseChanged);
    on(&CallManager::titleChanged);
    on(&CallManager::isVideoCallChanged);
    on(&CallManager::groupChanged);
    on(&CallManager::cameraOnChanged);
    on(&CallManager::mutedChanged);
    on(&CallManager::startedAtChanged);
    on(&CallManager::isRecordedChanged);
    on(&CallManager::securityCodeChanged);
    on(&CallManager::peersChanged);
    on(&CallManager::recordingChanged);
    on(&CallManager::sharingScreenChanged);
    on(&CallManager::screenStartingChanged);
    // The peers' own changes: their list is watched anew whenever it changes.
    m_links << connect(m_engine, &CallManager::peersChanged, this, [this] { follow(); });
    for (auto *peer : m_engine->peers()) {
        m_links << connect(peer, &CallPeer::nameChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::reconnectingChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::mediaChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::codeChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::recordingChanged, this, &CallScreenModel::update);
    }
}

void CallScreenModel::update()
{
    const bool running = m_engine && m_engine->phase().kind == Kind::Active && m_engine->startedAt();
    if (running && !m_tick->isActive())
        m_tick->start();
    else if (!running)
        m_tick->stop();
    // The own camera gone from a one-to-one call: the next one starts in the tile.
    if (m_swapped && !(showsLocal() && !group()))
        m_swapped = false;
    Q_EMIT changed();
}

QString CallScreenModel::statusText() const
{
    return m_engine ? callStatusText(CallStatusFacts::of(*m_engine), false, Clock::instance().now()) : QString();
}

QString CallScreenModel::pillStatusText() const
{
    return m_engine ? callStatusText(CallStatusFacts::of(*m_engine), true, Clock::instance().now()) : QString();
}

// The call's title and the peer's name come from others: cleaned,
// isolated where they read right to left.
QString CallScreenModel::title() const
{
    return m_engine ? isolatedName(m_engine->title()) : QString();
}

QString CallScreenModel::displayName() const
{
    if (!m_engine)
        return {};
    if (!m_engine->group() && !m_engine->peers().isEmpty()) {
        const auto name = m_engine->peers().constFirst()->name();
        if (!CallManager::isPlaceholderName(name))
            return isolatedName(name);
    }
    return isolatedName(m_engine->title());
}

QString CallScreenModel::peerAccount() const
{
    if (!m_engine || m_engine->group() || m_engine->peers().isEmpty())
        return {};
    return m_engine->peers().constFirst()->account();
}

bool CallScreenModel::ringing() const
{
    if (!m_engine)
        return false;
    const auto kind = m_engine->phase().kind;
    return kind == Kind::Outgoing || kind == Kind::Incoming;
}

bool CallScreenModel::incoming() const
{
    return m_engine && m_engine->phase().kind == Kind::Incoming;
}

bool CallScreenModel::showsMinimize() const
{
    return m_engine && m_engine->phase().live() && m_engine->phase().kind != Kind::Incoming;
}

bool CallScreenModel::showsControlBar() const
{
    return showsMinimize();
}

bool CallScreenModel::recorded() const
{
    return m_engine && m_engine->isRecorded();
}

bool CallScreenModel::peerMuted() const
{
    return m_engine && !m_engine->peers().isEmpty() && m_engine->peers().constFirst()->muted();
}

bool CallScreenModel::muted() const
{
    return m_engine && m_engine->muted();
}

QString CallScreenModel::micIcon() const
{
    return muted() ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill");
}

QString CallScreenModel::pillIcon() const
{
    return m_engine && m_engine->cameraOn() ? QStringLiteral("video.fill") : QStringLiteral("phone.fill");
}

QString CallScreenModel::badgeText() const
{
    const auto code = m_engine ? m_engine->securityCode() : std::nullopt;
    return code && !code->isEmpty() ? *code : QStringLiteral("Защищено");
}

bool CallScreenModel::hasCode() const
{
    const auto symbols = codeSymbols();
    return std::any_of(symbols.begin(), symbols.end(), [](const QString &s) { return !s.isEmpty(); });
}

QStringList CallScreenModel::codeSymbols() const
{
    QStringList pieces;
    if (m_engine) {
        if (const auto code = m_engine->securityCode())
            pieces = code->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    QStringList four;
    for (int i = 0; i < 4; ++i)
        four << (i < pieces.size() ? pieces.at(i) : QString());
    return four;
}

void CallScreenModel::toggleMute()
{
    if (m_engine && m_engine->phase().live())
        m_engine->setMuted(!m_engine->muted());
}

void CallScreenModel::hangUp()
{
    if (m_engine)
        m_engine->hangUpIfInCall();
}

void CallScreenModel::accept()
{
    if (incoming())
        m_engine->accept();
}

void CallScreenModel::decline()
{
    // Hanging up a ringing call declines it.
    if (incoming())
        m_engine->hangUpIfInCall();
}

void CallScreenModel::minimize()
{
    if (showsMinimize())
        m_engine->setMinimized(true);
}

bool CallScreenModel::group() const
{
    return m_engine && m_engine->group();
}

CallPeer *CallScreenModel::solo() const
{
    if (!m_engine || m_engine->group() || m_engine->peers().isEmpty())
        return nullptr;
    return m_engine->peers().constFirst();
}

QList<QObject *> CallScreenModel::gridPeers() const
{
    QList<QObject *> tiles;
    if (!group())
        return tiles;
    for (auto *peer : m_engine->peers()) {
        if (tiles.size() == 4)
            break;
        tiles << peer;
    }
    return tiles;
}

bool CallScreenModel::remoteVideo() const
{
    const auto *peer = solo();
    return peer && peer->videoOn();
}

bool CallScreenModel::peerSharesScreen() const
{
    const auto *peer = solo();
    return peer && peer->videoOn() && peer->screen();
}

bool CallScreenModel::showsLocal() const
{
    if (!m_engine || !m_engine->cameraOn())
        return false;
    const auto kind = m_engine->phase().kind;
    return kind != Kind::Incoming && kind != Kind::Ended;
}

bool CallScreenModel::localFills() const
{
    return m_swapped && showsLocal() && !group();
}

bool CallScreenModel::videoFills() const
{
    return !group() && (remoteVideo() || localFills());
}

bool CallScreenModel::showsPlaceholderTile() const
{
    return localFills() && !remoteVideo();
}

bool CallScreenModel::showsShareCard() const
{
    return showsShareBanner() && !showsLocal();
}

bool CallScreenModel::showsShareBanner() const
{
    return m_engine && m_engine->sharingScreen() && m_engine->phase().kind != Kind::Ended;
}

QString CallScreenModel::centreBlock() const
{
    if (group() && !m_engine->peers().isEmpty())
        return QStringLiteral("group");
    return videoFills() ? QStringLiteral("video") : QStringLiteral("audio");
}

QString CallScreenModel::sharesScreenText() const
{
    return peerSharesScreen() && !localFills() ? displayName() + QStringLiteral(" показывает экран") : QString();
}

bool CallScreenModel::peerRecordsFlag() const
{
    if (!m_engine || m_engine->recording())
        return false;
    const auto peers = m_engine->peers();
    return std::any_of(peers.begin(), peers.end(), [](const CallPeer *peer) { return peer->recording(); });
}

void CallScreenModel::setLocalAspect(double aspect)
{
    if (aspect == m_localAspect || !(aspect > 0))
        return;
    m_localAspect = aspect;
    Q_EMIT changed();
}

void CallScreenModel::setRemoteAspect(double aspect)
{
    if (aspect == m_remoteAspect || !(aspect > 0))
        return;
    m_remoteAspect = aspect;
    Q_EMIT changed();
}

bool CallScreenModel::showsAnalysisCard() const
{
    if (!m_engine)
        return false;
    const auto kind = m_engine->phase().kind;
    return kind == Kind::Connecting || kind == Kind::Active;
}

bool CallScreenModel::recording() const
{
    return m_engine && m_engine->recording();
}

QString CallScreenModel::analysisTitle() const
{
    return recording() ? QStringLiteral("Разбор включён") : QStringLiteral("Разбор звонка");
}

QString CallScreenModel::analysisSubtitle() const
{
    return recording() ? QStringLiteral("Пишу разговор — после звонка план и задачи. Собеседник видит отметку")
                       : QStringLiteral("Записать разговор и собрать план, как после совещания");
}

bool CallScreenModel::cameraOn() const
{
    return m_engine && m_engine->cameraOn();
}

QString CallScreenModel::cameraIcon() const
{
    return cameraOn() ? QStringLiteral("video.fill") : QStringLiteral("video.slash.fill");
}

bool CallScreenModel::screenOn() const
{
    return m_engine && (m_engine->sharingScreen() || m_engine->screenStarting());
}

QString CallScreenModel::screenIcon() const
{
    return screenOn() ? QStringLiteral("rectangle.on.rectangle.slash") : QStringLiteral("rectangle.on.rectangle");
}

bool CallScreenModel::screenEnabled() const
{
    if (screenOn())
        return true;
    if (!m_engine || !m_engine->env().systemUI)
        return false;
    const auto kind = m_engine->phase().kind;
    return kind == Kind::Connecting || kind == Kind::Active;
}

QString CallScreenModel::acceptIcon() const
{
    return m_engine && m_engine->isVideoCall() ? QStringLiteral("video.fill") : QStringLiteral("phone.fill");
}

bool CallScreenModel::showsAnswerWithoutVideo() const
{
    return incoming() && m_engine->isVideoCall();
}

QRectF CallScreenModel::pipRect(double width, double height, double top, double left, double bottom,
                                double right) const
{
    PipFacts facts;
    facts.full = {width, height};
    facts.insets = {left, top, right, bottom};
    // The aspect of the picture the tile holds.
    if (localFills())
        facts.aspect = remoteVideo() ? m_remoteAspect : 0;
    else if (showsLocal())
        facts.aspect = m_localAspect;
    facts.corner = m_pipCorner;
    facts.sharingScreen = m_engine && m_engine->sharingScreen();
    facts.videoFills = videoFills();
    facts.analysisCard = showsAnalysisCard();
    return calls::pipRect(facts);
}

void CallScreenModel::swapTiles(bool pipTile)
{
    if (!pipTile || !showsLocal() || group())
        return;
    m_swapped = !m_swapped;
    Q_EMIT changed();
}

void CallScreenModel::dropTile(double centreX, double centreY, double width, double height)
{
    const int corner = calls::dropTile({centreX, centreY}, {width, height});
    if (corner == m_pipCorner)
        return;
    m_pipCorner = corner;
    Q_EMIT changed();
}

int CallScreenModel::videoFillMode(bool fit, double pictureWidth, double pictureHeight, double viewWidth,
                                   double viewHeight) const
{
    // VideoOutput's PreserveAspectFit and PreserveAspectCrop.
    return videoContentMode(fit, pictureWidth, pictureHeight, viewWidth, viewHeight) == VideoContentMode::Fit ? 1 : 2;
}

void CallScreenModel::resetView()
{
    m_swapped = false;
    m_pipCorner = TopRight;
    m_localAspect = 0;
    m_remoteAspect = 0;
    Q_EMIT changed();
}

void CallScreenModel::showPeerVideo(QObject *peer, QObject *sink)
{
    if (auto *p = qobject_cast<CallPeer *>(peer))
        p->setVideoOutput(qobject_cast<QVideoSink *>(sink));
}

void CallScreenModel::releasePeerVideo(QObject *peer, QObject *sink)
{
    if (auto *p = qobject_cast<CallPeer *>(peer))
        p->releaseVideoOutput(qobject_cast<QVideoSink *>(sink));
}

void CallScreenModel::showLocalVideo(QObject *sink)
{
    if (m_engine)
        m_engine->setLocalPreview(qobject_cast<QVideoSink *>(sink));
}

void CallScreenModel::toggleCamera()
{
    if (m_engine && m_engine->phase().live())
        m_engine->toggleCamera();
}

void CallScreenModel::toggleScreenShare()
{
    if (screenEnabled())
        m_engine->toggleScreenShare();
}

void CallScreenModel::stopSharing()
{
    if (screenOn())
        m_engine->stopScreenShare();
}

void CallScreenModel::toggleRecording()
{
    if (showsAnalysisCard())
        m_engine->toggleRecording();
}

void CallScreenModel::acceptWithoutVideo()
{
    if (showsAnswerWithoutVideo())
        m_engine->accept(false);
}

} // namespace dunmar::calls
