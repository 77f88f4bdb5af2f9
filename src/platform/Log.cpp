#include "platform/Log.h"

#include <QDebug>
#include <QMutex>

namespace dunmar::platform {

namespace {
QMutex sinkMutex;
LogSink &sinkRef()
{
    static LogSink sink;
    return sink;
}
} // namespace

void setLogSink(LogSink sink)
{
    QMutexLocker lock(&sinkMutex);
    sinkRef() = std::move(sink);
}

void log(const QString &line)
{
    LogSink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = sinkRef();
    }
    if (sink)
        sink(line);
    else
        qDebug().noquote() << line;
}

} // namespace dunmar::platform
