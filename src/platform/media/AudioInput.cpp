#include "platform/media/AudioInput.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace dunmar {

int openAudioInput(const QString &path, AVFormatContext **format)
{
    *format = nullptr;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // Plain audio containers only: no playlists that name further files.
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,wav,mp3,ogg,flac,aac,matroska,webm", 0);
    int rc = avformat_open_input(format, QFile::encodeName(path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0)
        return rc;
    if ((rc = avformat_find_stream_info(*format, nullptr)) < 0
        || (rc = av_find_best_stream(*format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)) < 0) {
        avformat_close_input(format);
        return rc;
    }
    return rc;
}

} // namespace dunmar
