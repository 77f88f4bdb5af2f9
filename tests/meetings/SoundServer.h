#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace dunmar::test {

// A PulseAudio server of the test's own with one virtual output "virt" and a
// default input "mic" that hears it (Qt lists no monitor sources).
class SoundServer
{
public:
    SoundServer();
    ~SoundServer();
    // The one server of the test program, started on first use and stopped
    // after the last test: Qt's audio stays with the first server it met.
    static SoundServer &shared();
    bool isRunning() const { return m_running; }
    QString dir() const { return m_dir.path(); }
    // Plays a sound file into a virtual output and waits for its end.
    bool play(const QString &file, const QString &sink = QStringLiteral("virt"));
    // Runs pactl with the arguments; true on success.
    bool pactl(const QStringList &args);
    // Loads a module; its index, or -1 when it did not load.
    int loadModule(const QStringList &args);
    // Speaks a text with espeak-ng into a WAV file.
    bool speak(const QString &voice, const QString &text, const QString &file);

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    bool m_running = false;
};

} // namespace dunmar::test
