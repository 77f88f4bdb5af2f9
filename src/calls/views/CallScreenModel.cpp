#include "calls/views/CallScreenModel.h"

#include "calls/CallManager.h"
#include "calls/views/CallStatusText.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace dunmar::calls {

using Kind = CallPhase::Kind;

QString callAvatarInitial(const QString &name)
{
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
    // The peers' own changes: their list is watched anew whenever it changes.
    m_links << connect(m_engine, &CallManager::peersChanged, this, [this] { follow(); });
    for (auto *peer : m_engine->peers()) {
        m_links << connect(peer, &CallPeer::nameChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::reconnectingChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::mediaChanged, this, &CallScreenModel::update);
        m_links << connect(peer, &CallPeer::codeChanged, this, &CallScreenModel::update);
    }
}

void CallScreenModel::update()
{
    const bool running = m_engine && m_engine->phase().kind == Kind::Active && m_engine->startedAt();
    if (running && !m_tick->isActive())
        m_tick->start();
    else if (!running)
        m_tick->stop();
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

QString CallScreenModel::title() const
{
    return m_engine ? m_engine->title() : QString();
}

QString CallScreenModel::displayName() const
{
    if (!m_engine)
        return {};
    if (!m_engine->group() && !m_engine->peers().isEmpty()) {
        const auto name = m_engine->peers().constFirst()->name();
        if (!CallManager::isPlaceholderName(name))
            return name;
    }
    return m_engine->title();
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

} // namespace dunmar::calls
