#include "platform/media/AudioDuration.h"

#include "platform/media/AudioInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace dunmar {

std::optional<double> audioFileDuration(const QString &path)
{
    AVFormatContext *format = nullptr;
    const int index = openAudioInput(path, &format);
    if (index < 0)
        return std::nullopt;
    const AVStream *stream = format->streams[index];
    double seconds = -1;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    if (seconds < 0) {
        qint64 ticks = 0;
        AVPacket *packet = av_packet_alloc();
        while (packet && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && packet->duration > 0)
                ticks += packet->duration;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        seconds = double(ticks) * av_q2d(stream->time_base);
    }
    avformat_close_input(&format);
    return seconds;
}

} // namespace dunmar
