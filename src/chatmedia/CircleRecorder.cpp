#include "chatmedia/CircleRecorder.h"

namespace dunmar::chatmedia {

CircleRecorder::CircleRecorder(std::unique_ptr<CircleCamera> camera, QObject *parent)
    : QObject(parent), m_camera(camera ? std::move(camera) : CircleCamera::create()), m_started(QDateTime::currentDateTime())
{
}

CircleRecorder::~CircleRecorder() = default;

void CircleRecorder::warmUp() {}

QCoro::Task<bool> CircleRecorder::prepare()
{
    co_return false;
}

void CircleRecorder::start(Finished finished)
{
    if (finished)
        finished({}, 0);
}

void CircleRecorder::finish(bool) {}
void CircleRecorder::pause() {}
void CircleRecorder::resume() {}
void CircleRecorder::flip() {}
void CircleRecorder::stopCamera() {}

QStringList CircleRecorder::previewFiles() const
{
    return {};
}

double CircleRecorder::recordedSeconds() const
{
    return 0;
}

double CircleRecorder::level() const
{
    return 0;
}

} // namespace dunmar::chatmedia
