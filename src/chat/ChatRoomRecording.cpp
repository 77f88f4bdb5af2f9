#include "chat/ChatRoomRecording.h"

#include "chat/ChatRoomModel.h"
#include "chatmedia/ChatPlayback.h"
#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/ClipPlayer.h"
#include "platform/SettingsSuite.h"

#include <QGuiApplication>

namespace dunmar {

namespace {
const QString modeKey = QStringLiteral("chatRecordMode");
const QString circleMode = QStringLiteral("circle");
} // namespace

ChatRoomRecording::ChatRoomRecording(ChatRoomModel *room)
    : QObject(room), m_room(room), m_drag(new ChatRecordDrag(this))
{
    m_mode = SettingsSuite::standard()->stringValue(modeKey).value_or(QStringLiteral("voice"));
    connect(room, &ChatRoomModel::hasTextChanged, this, &ChatRoomRecording::slotsChanged);
    connect(room, &ChatRoomModel::replyChanged, this, &ChatRoomRecording::hintBottomChanged);
    connect(this, &ChatRoomRecording::stateChanged, this, &ChatRoomRecording::slotsChanged);
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                willResignActive();
        });
    useMic({});
}

ChatRoomRecording::~ChatRoomRecording()
{
    // The screen went: nothing of a recording stays behind.
    if (m_voice && (m_voice->recording() || m_voice->paused()))
        m_voice->stopAndTake(true);
    if (m_circle && m_circle->recording())
        m_circle->finish(true);
}

void ChatRoomRecording::useMic(std::unique_ptr<chatmedia::VoiceMic> mic)
{
    m_voice = std::make_unique<chatmedia::ChatVoiceRecorder>(std::move(mic));
    linkVoice();
    Q_EMIT voiceChanged();
    Q_EMIT stateChanged();
}

void ChatRoomRecording::useCircle(std::unique_ptr<chatmedia::CircleRecorder> circle)
{
    m_circle = std::move(circle);
    connect(m_circle.get(), &chatmedia::CircleRecorder::stateChanged, this, &ChatRoomRecording::stateChanged);
    Q_EMIT circleChanged();
    Q_EMIT stateChanged();
}

chatmedia::CircleRecorder *ChatRoomRecording::circle()
{
    if (!m_circle)
        useCircle(std::make_unique<chatmedia::CircleRecorder>());
    return m_circle.get();
}

bool ChatRoomRecording::circleActive() const
{
    return m_circleShown || (m_circle && m_circle->recording());
}

void ChatRoomRecording::linkVoice()
{
    using chatmedia::ChatVoiceRecorder;
    connect(m_voice.get(), &ChatVoiceRecorder::recordingChanged, this, &ChatRoomRecording::stateChanged);
    connect(m_voice.get(), &ChatVoiceRecorder::pausedChanged, this, &ChatRoomRecording::stateChanged);
    connect(m_voice.get(), &ChatVoiceRecorder::interrupted, this, [this] {
        if (m_room->nav())
            m_room->nav()->showNotice(QStringLiteral("mic.slash"), uiText("Запись прервалась"));
    });
}

QString ChatRoomRecording::recordMode() const
{
    return m_mode;
}

bool ChatRoomRecording::isRecording() const
{
    return m_arming || m_voice->recording() || m_voice->paused() || circleActive();
}

double ChatRoomRecording::hintBottom() const
{
    return m_room->replying() ? 120 : 72;
}

QString ChatRoomRecording::leadingSlot() const
{
    return QString::fromLatin1(m_voice->paused() ? "delete" : "attach");
}

QString ChatRoomRecording::middleSlot() const
{
    if (m_voice->paused())
        return QStringLiteral("draft");
    return QString::fromLatin1(isRecording() ? "strip" : "field");
}

QString ChatRoomRecording::trailingSlot() const
{
    if (m_voice->paused())
        return QStringLiteral("draft");
    if (m_room->hasText() && !isRecording())
        return QStringLiteral("send");
    return QStringLiteral("record");
}

void ChatRoomRecording::recordTouchChanged(double dx, double dy)
{
    // A locked recording goes on by itself: the touch that follows only ends it on release.
    if (m_locked)
        return;
    if (!m_pressing) {
        setPressing(true);
        setHoldStarted(false);
        ++m_pressToken;
        Q_EMIT stateChanged();
        const int token = m_pressToken;
        const QString mode = m_mode;
        if (mode == circleMode)
            circle()->warmUp();
        else
            m_voice->arm(chatmedia::ChatPlayback::shared()->hasCurrent() || ClipPlayer::shared().playing().has_value());
        QPointer<ChatRoomRecording> self(this);
        Clock::instance().schedule(holdMs, [self, token, mode] {
            if (self)
                self->holdTimerFired(token, mode);
        });
    }
    m_drag->setX(dx);
    m_drag->setY(dy);
    if (!m_holdStarted || !isRecording())
        return;
    if (m_drag->y() < -lockDistance) {
        if (!m_locked) {
            setLocked(true);
            Haptics::shared()->mediumImpact();
        }
        return;
    }
    if (m_drag->x() < -cancelDistance)
        finishRecording(false);
}

void ChatRoomRecording::holdTimerFired(int token, QString mode)
{
    if (!m_pressing || m_holdStarted || m_locked || m_pressToken != token)
        return;
    setHoldStarted(true);
    beginHold(mode);
}

void ChatRoomRecording::recordTouchEnded()
{
    if (m_locked) {
        if (!m_holdStarted)
            finishRecording(true);
        setHoldStarted(false);
    } else if (m_holdStarted) {
        setHoldStarted(false);
        if (isRecording())
            finishRecording(true);
    } else {
        if (!m_voice->recording())
            m_voice->mic().disarm();
        toggleRecordMode();
        Haptics::shared()->selection();
        showRecordHint();
    }
    setPressing(false);
    m_drag->setX(0);
    m_drag->setY(0);
}

void ChatRoomRecording::toggleRecordMode()
{
    m_mode = m_mode == circleMode ? QStringLiteral("voice") : circleMode;
    SettingsSuite::standard()->setValue(modeKey, m_mode);
    Q_EMIT recordModeChanged();
}

void ChatRoomRecording::showRecordHint()
{
    const QString text = m_mode == circleMode ? uiText("Видео — удерживайте. Звук — нажмите.")
                                              : uiText("Звук — удерживайте. Видео — нажмите.");
    setHint(text);
    QPointer<ChatRoomRecording> self(this);
    Clock::instance().schedule(hintMs, [self, text] {
        if (self && self->m_hint == text)
            self->setHint(std::nullopt);
    });
}

void ChatRoomRecording::beginHold(const QString &mode)
{
    QCoro::connect(startHold(mode), this, [] {});
}

QCoro::Task<> ChatRoomRecording::startHold(QString mode)
{
    QPointer<ChatRoomRecording> self(this);
    const int gen = m_recordGen;
    Haptics::shared()->mediumImpact();
    setArmedAt(Clock::instance().now());
    m_closedSeconds = 0;
    if (mode == circleMode) {
        circle();
        setCircleShown(true);
    } else {
        setArming(true);
    }
    Q_EMIT fieldFocusDropped();
    setHint(std::nullopt);
    ClipPlayer::shared().stop();
    chatmedia::ChatPlayback::shared()->postPlaybackStop();
    if (mode == circleMode) {
        co_await startCircle(gen);
        co_return;
    }

    m_voice->discardDraft();
    m_voice->setStarted(Clock::instance().now());
    const bool began = co_await m_voice->start();
    if (!self)
        co_return;
    setArming(false);
    if (!began) {
        micNotice();
        co_return;
    }
    if (m_recordGen != gen) {
        // Released, cancelled or sent while the microphone was starting.
        m_voice->stopAndTake(true);
        co_return;
    }
    if (!m_pressing && !m_locked)
        finishRecording(true);
}

QCoro::Task<> ChatRoomRecording::startCircle(int gen)
{
    QPointer<ChatRoomRecording> self(this);
    chatmedia::CircleRecorder *rec = circle();
    m_voice->mic().dropWarm();
    const bool ready = co_await rec->prepare();
    if (!self)
        co_return;
    if (!ready) {
        setCircleShown(false);
        m_voice->warmUp();
        cameraNotice(rec->error().isEmpty() ? uiText("Камера не включилась") : rec->error());
        co_return;
    }
    if (m_recordGen == gen && (m_pressing || m_locked)) {
        rec->start([self](const QStringList &files, double seconds) {
            if (self)
                self->circleFinished(files, seconds);
        });
        co_return;
    }
    // Released, cancelled or sent before the camera came up.
    rec->stopCamera();
    setCircleShown(false);
    m_voice->warmUp();
}

void ChatRoomRecording::circleFinished(const QStringList &files, double seconds)
{
    setCircleShown(false);
    setLocked(false);
    m_voice->warmUp();
    if (seconds > 0 && !files.isEmpty())
        m_room->queueCircle(files, seconds);
    else if (!m_circle->error().isEmpty())
        cameraNotice(m_circle->error());
}

void ChatRoomRecording::cameraNotice(const QString &text)
{
    if (m_room->nav())
        m_room->nav()->showNotice(QStringLiteral("video.slash"), text);
}

void ChatRoomRecording::pauseRecording()
{
    Haptics::shared()->lightImpact();
    if (circleActive()) {
        if (m_circle->paused())
            m_circle->resume();
        else
            m_circle->pause();
        return;
    }
    if (!m_voice->recording())
        return;
    QCoro::connect(m_voice->finish(), this, [] {});
}

void ChatRoomRecording::continueVoiceDraft()
{
    setArmedAt(Clock::instance().now());
    QCoro::connect(continueDraft(), this, [] {});
}

QCoro::Task<> ChatRoomRecording::continueDraft()
{
    QPointer<ChatRoomRecording> self(this);
    m_closedSeconds = m_voice->elapsed();
    const bool began = co_await m_voice->resume();
    if (!self)
        co_return;
    if (began)
        setArmedAt(Clock::instance().now());
    else
        micNotice();
}

void ChatRoomRecording::finishRecording(bool send)
{
    ++m_recordGen;
    setArming(false);
    Q_EMIT stateChanged();
    if (m_voice->recording() || m_voice->paused())
        if (const auto take = m_voice->stopAndTake(!send))
            m_room->queueVoiceTake(*take);
    if (m_circle && m_circle->recording()) {
        m_circle->finish(!send);
    } else if (m_circleShown) {
        // The camera came up for a circle that never began.
        m_circle->stopCamera();
        setCircleShown(false);
    }
    setLocked(false);
}

void ChatRoomRecording::roomOpened()
{
    m_voice->warmUp();
}

void ChatRoomRecording::roomClosed()
{
    finishRecording(false);
    m_voice->mic().dropWarm();
}

void ChatRoomRecording::willResignActive()
{
    // Only a circle ends when the program loses the foreground; a voice
    // recording goes on.
    if (circleActive())
        finishRecording(false);
}

double ChatRoomRecording::elapsed() const
{
    if (circleActive())
        return m_circle->recordedSeconds();
    if (!m_armedAt.isValid())
        return m_closedSeconds;
    return m_closedSeconds + double(m_armedAt.msecsTo(Clock::instance().now())) / 1000.0;
}

double ChatRoomRecording::level() const
{
    if (circleActive())
        return m_circle->level();
    return m_voice->level();
}

void ChatRoomRecording::micNotice()
{
    if (m_room->nav())
        m_room->nav()->showNotice(QStringLiteral("mic.slash"), uiText("Нет доступа к микрофону"));
}

void ChatRoomRecording::setPressing(bool v)
{
    if (m_pressing == v)
        return;
    m_pressing = v;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setHoldStarted(bool v)
{
    if (m_holdStarted == v)
        return;
    m_holdStarted = v;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setLocked(bool v)
{
    if (m_locked == v)
        return;
    m_locked = v;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setArming(bool v)
{
    if (m_arming == v)
        return;
    m_arming = v;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setCircleShown(bool v)
{
    if (m_circleShown == v)
        return;
    m_circleShown = v;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setArmedAt(const QDateTime &at)
{
    m_armedAt = at;
    Q_EMIT stateChanged();
}

void ChatRoomRecording::setHint(std::optional<QString> hint)
{
    if (m_hint == hint)
        return;
    m_hint = std::move(hint);
    Q_EMIT recordHintChanged();
}

} // namespace dunmar
