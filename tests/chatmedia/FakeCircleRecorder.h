#pragma once

#include <QObject>
#include <QStringList>

namespace dunmar::test {

// Stands in for the room's CircleRecorder where a view reads it: the same
// observable state, set by hand, and the calls counted.
class FakeCircleRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool recording MEMBER recording NOTIFY stateChanged)
    Q_PROPERTY(bool paused MEMBER paused NOTIFY stateChanged)
    Q_PROPERTY(bool mirrored MEMBER mirrored NOTIFY stateChanged)
    Q_PROPERTY(int takes MEMBER takes NOTIFY takesChanged)
    Q_PROPERTY(bool cameraLive MEMBER cameraLive NOTIFY stateChanged)
    Q_PROPERTY(bool flipping MEMBER flipping NOTIFY stateChanged)
    Q_PROPERTY(bool canFlip MEMBER canFlip NOTIFY stateChanged)
    Q_PROPERTY(QObject *camera MEMBER camera CONSTANT)
public:
    bool recording = true;
    bool paused = false;
    bool mirrored = true;
    int takes = 0;
    bool cameraLive = true;
    bool flipping = false;
    bool canFlip = true;
    QObject *camera = nullptr;
    QStringList files;
    double seconds = 0;
    int flips = 0;

    Q_INVOKABLE void flip() { ++flips; }
    Q_INVOKABLE QStringList previewFiles() const { return files; }
    Q_INVOKABLE double recordedSeconds() const { return seconds; }

    // Changes made by hand, told as the recorder tells them.
    void changed() { Q_EMIT stateChanged(); }
    void addTake(const QString &file)
    {
        files << file;
        ++takes;
        Q_EMIT takesChanged();
    }

Q_SIGNALS:
    void stateChanged();
    void takesChanged();
};

} // namespace dunmar::test
