#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace dunmar::test {

// A PulseAudio server of the test's own, in a private runtime folder, with one
// null sink "dunmar_test" as the default output. PULSE_SERVER points this
// process (and the players it starts) at it.
class PulseServer
{
public:
    PulseServer();
    ~PulseServer();
    bool start();
    void kill();
    // Plays 16 kHz mono 16-bit samples into the null sink; waits until played.
    bool play(const QByteArray &samples);
    QString socketPath() const { return m_dir.path() + QStringLiteral("/run/native"); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_previous;
};

// A sine of `hz` at `amplitude` (of full scale), 16 kHz mono 16-bit.
QByteArray tone(double hz, double amplitude, double seconds);

} // namespace dunmar::test
