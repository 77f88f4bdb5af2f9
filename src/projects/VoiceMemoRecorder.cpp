#include "projects/VoiceMemoRecorder.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/AudioCapture.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QFile>

namespace dunmar {

using namespace Qt::StringLiterals;

VoiceMemoRecorder::VoiceMemoRecorder(QObject *parent)
    : QObject(parent), m_capture(std::make_unique<AudioCapture>()), m_tick(new Timer(this))
{
    m_tick->setInterval(250);
    connect(m_tick, &Timer::timeout, this, &VoiceMemoRecorder::elapsedChanged);
    QPointer<VoiceMemoRecorder> self(this);
    m_capture->onEnded = [self](const QString &reason) {
        if (!self || !self->m_recording)
            return;
        const double seconds = self->m_capture->stop();
        self->finish(seconds, reason);
    };
}

VoiceMemoRecorder::~VoiceMemoRecorder()
{
    m_capture->onEnded = {};
    if (m_recording)
        discard();
}

void VoiceMemoRecorder::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void VoiceMemoRecorder::setStore(ProjectStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT appChanged();
}

QString VoiceMemoRecorder::projectId() const { return m_projectId.isNull() ? QString() : json::fromUuid(m_projectId); }
QString VoiceMemoRecorder::cardId() const { return m_cardId.isNull() ? QString() : json::fromUuid(m_cardId); }

void VoiceMemoRecorder::setProjectId(const QString &id)
{
    m_projectId = json::toUuid(id);
    Q_EMIT appChanged();
}

void VoiceMemoRecorder::setCardId(const QString &id)
{
    m_cardId = json::toUuid(id);
    Q_EMIT appChanged();
}

QString VoiceMemoRecorder::elapsed() const
{
    const qint64 s = m_recording ? (Clock::instance().monotonicMs() - m_startedMs) / 1000 : 0;
    return u"%1:%2"_s.arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void VoiceMemoRecorder::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    if (recording)
        m_tick->start();
    else
        m_tick->stop();
    Q_EMIT recordingChanged();
    Q_EMIT elapsedChanged();
}

bool VoiceMemoRecorder::begin(const std::function<bool(const QString &path)> &open)
{
    if (m_recording || !m_store || !m_store->find(m_projectId))
        return false;
    m_take = QUuid::createUuid();
    m_path = QDir(m_store->attachmentsFolder()).filePath(json::fromUuid(m_take) + u".wav"_s);
    if (!open(m_path)) {
        QFile::remove(m_path);
        return false;
    }
    m_startedMs = Clock::instance().monotonicMs();
    setRecording(true);
    return true;
}

bool VoiceMemoRecorder::start()
{
    return begin([this](const QString &path) {
        const std::optional<AudioCapture::Failure> failed = m_capture->start(path);
        if (failed && m_nav)
            m_nav->showNotice(u"mic.slash"_s, uiText("Не получилось записать: %1").arg(AudioCapture::failureText(*failed)));
        return !failed;
    });
}

bool VoiceMemoRecorder::startArmed(const QAudioFormat &format)
{
    return begin([this, format](const QString &path) { return !m_capture->arm(path, format); });
}

void VoiceMemoRecorder::stop()
{
    if (!m_recording)
        return;
    finish(m_capture->stop());
}

void VoiceMemoRecorder::discard()
{
    if (!m_recording)
        return;
    m_capture->stop();
    QFile::remove(m_path);
    setRecording(false);
}

void VoiceMemoRecorder::finish(double seconds, const QString &ended)
{
    setRecording(false);
    if (!keeps(seconds) || !m_store) {
        QFile::remove(m_path);
        if (!ended.isEmpty() && m_nav)
            m_nav->showNotice(u"mic.slash"_s, uiText("Запись прервалась: %1").arg(ended));
        return;
    }
    Project::Attachment a;
    a.id = m_take;
    a.kind = Project::Attachment::Kind::Voice;
    a.name = uiText("Голосовое");
    a.file = json::fromUuid(m_take) + u".wav"_s;
    a.duration = seconds;
    a.createdAt = Clock::instance().now();
    m_store->addAttachment(a, m_cardId, m_projectId);
    if (!ended.isEmpty()) {
        platform::log(u"проекты: голосовое прервалось и сохранено"_s);
        if (m_nav)
            m_nav->showNotice(u"mic.slash"_s, uiText("Запись прервалась: %1").arg(ended));
    }
}

} // namespace dunmar
