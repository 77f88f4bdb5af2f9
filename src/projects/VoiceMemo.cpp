#include "projects/VoiceMemo.h"

#include "kit/Haptics.h"
#include "kit/UiText.h"
#include "meetings/InputLevel.h"
#include "platform/media/M4aWriter.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace dunmar {

using namespace Qt::StringLiterals;

VoiceMemo::VoiceMemo(QObject *parent) : QObject(parent), m_capture(std::make_unique<AudioCapture>()), m_id(QUuid::createUuid())
{
    // Buffers come on the capture thread, in the input's own format.
    m_capture->onBuffer = [this](const QByteArray &data, const QAudioFormat &format) { feed(data, format); };
    QPointer<VoiceMemo> self(this);
    m_capture->onEnded = [self](const QString &reason) {
        if (!self || !self->m_recording)
            return;
        const std::optional<Project::Attachment> memo = self->stop();
        Q_EMIT self->endedByItself(memo, reason);
    };
}

VoiceMemo::~VoiceMemo()
{
    m_capture->onEnded = {};
    if (m_recording) {
        m_capture->stop();
        {
            QMutexLocker lock(&m_lock);
            m_writer.reset();
        }
        QFile::remove(m_path);
    }
    m_capture->onBuffer = {};
}

void VoiceMemo::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void VoiceMemo::feed(const QByteArray &data, const QAudioFormat &format)
{
    QMutexLocker lock(&m_lock);
    if (!m_writer)
        return;
    if (!m_converter || m_converterFormat != format) {
        m_converter = std::make_unique<SampleConverter>(format);
        m_converterFormat = format;
    }
    const QVector<float> samples = m_converter->convert(data.constData(), data.size());
    if (!m_writer->append(samples.constData(), samples.size()) && !m_writeFailed) {
        m_writeFailed = true; // once a take: the disk stays full for every buffer after
        platform::log(u"голосовое: звук не пишется — "_s + m_writer->errorString());
    }
}

bool VoiceMemo::begin(const QString &folder, const std::function<std::optional<AudioCapture::Failure>()> &open)
{
    setError({});
    if (m_recording)
        return false;
    m_id = QUuid::createUuid();
    m_path = QDir(folder).filePath(json::fromUuid(m_id) + u".m4a"_s);
    auto writer = std::make_unique<M4aWriter>(m_path);
    if (!writer->isOpen()) {
        platform::log(u"голосовое: файл не создаётся — "_s + writer->errorString());
        writer.reset();
        QFile::remove(m_path);
        setError(uiText("Не получилось записать: ") + AudioCapture::failureText(AudioCapture::Failure::File));
        return false;
    }
    {
        QMutexLocker lock(&m_lock);
        m_writer = std::move(writer);
        m_converter.reset();
        m_writeFailed = false;
    }
    if (const std::optional<AudioCapture::Failure> failed = open()) {
        {
            QMutexLocker lock(&m_lock);
            m_writer.reset();
        }
        QFile::remove(m_path);
        setError(*failed == AudioCapture::Failure::Denied ? uiText("Нет доступа к микрофону")
                                                          : uiText("Не получилось записать: ") + AudioCapture::failureText(*failed));
        return false;
    }
    m_started = Clock::instance().now();
    m_recording = true;
    Q_EMIT recordingChanged();
    Haptics::shared()->mediumImpact();
    return true;
}

void VoiceMemo::start(const QString &folder)
{
    // No file path: the buffers come through onBuffer into the writer.
    begin(folder, [this] { return m_capture->start(std::nullopt); });
}

bool VoiceMemo::startArmed(const QString &folder, const QAudioFormat &format)
{
    return begin(folder, [this, format] { return m_capture->arm(std::nullopt, format); });
}

std::optional<Project::Attachment> VoiceMemo::stop()
{
    if (!m_recording)
        return std::nullopt;
    m_capture->stop();
    std::unique_ptr<M4aWriter> writer;
    {
        QMutexLocker lock(&m_lock);
        writer = std::move(m_writer);
        m_converter.reset();
    }
    m_recording = false;
    Q_EMIT recordingChanged();
    const double seconds = writer ? writer->seconds() : 0;
    const bool written = writer && writer->finish();
    if (writer && !written)
        platform::log(u"голосовое: файл не дописался — "_s + writer->errorString());
    writer.reset();
    if (!written || !keeps(seconds)) {
        QFile::remove(m_path);
        return std::nullopt;
    }
    Project::Attachment a;
    a.id = m_id;
    a.kind = Project::Attachment::Kind::Voice;
    a.name = uiText("Голосовое");
    a.file = json::fromUuid(m_id) + u".m4a"_s;
    a.duration = seconds;
    a.createdAt = Clock::instance().now();
    return a;
}

} // namespace dunmar
