#pragma once

#include <QString>

struct AVFormatContext;

namespace dunmar {

// Opens a local audio file for reading: plain audio containers over the file
// protocol only, so that a playlist inside cannot reach the network or other
// files. On
// success *format holds the open input (close it with avformat_close_input)
// and the result is the index of its best audio stream; otherwise a negative
// FFmpeg error and *format is null.
int openAudioInput(const QString &path, AVFormatContext **format);

} // namespace dunmar
