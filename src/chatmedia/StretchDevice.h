#pragma once

#include "chatmedia/TimeStretch.h"

#include <QAudioFormat>
#include <QIODevice>

#include <memory>
#include <vector>

namespace dunmar::chatmedia {

// A read-only sequential device of a TimeStretch's samples as Int16 or
// Float, as a QAudioSink takes them; reads 0 at the end.
class StretchDevice : public QIODevice
{
public:
    StretchDevice(std::shared_ptr<const std::vector<float>> samples, QAudioFormat::SampleFormat format);

    TimeStretch &stretch() { return m_stretch; }
    const TimeStretch &stretch() const { return m_stretch; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<const std::vector<float>> m_samples;
    TimeStretch m_stretch;
    QAudioFormat::SampleFormat m_format;
    std::vector<float> m_block;
};

} // namespace dunmar::chatmedia
