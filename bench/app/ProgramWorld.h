#pragma once

// The real program on a display of its own, as a user runs it: its own Xvfb,
// session bus, home and, when asked, a sound server whose microphone hears
// nothing. The program's output goes to program.log in the world's folder.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

typedef struct _XDisplay Display;

namespace dunmar::bench {

class ProgramWorld
{
public:
    struct Options {
        bool sound = false; // a sound server, for recordings
        // Qt Quick's scene graph ("software"); empty for the program's own
        // choice, as a user runs it (OpenGL, here through Mesa's rasteriser).
        QString quickBackend;
    };
    explicit ProgramWorld(Options options);
    ~ProgramWorld();
    ProgramWorld(const ProgramWorld &) = delete;
    ProgramWorld &operator=(const ProgramWorld &) = delete;

    // Empty when the world stands; else what went wrong.
    QString error() const { return m_error; }

    // Starts the program with `args` past its first run, waits for its window
    // and gives it the keyboard; false (and error()) when it does not come.
    bool start(const QStringList &args = {});
    // Waits for a diag.log line that starts with `prefix`.
    bool waitDiag(const QString &prefix, int timeoutMs);
    // The rest of the last diag.log line that starts with `prefix`, if any.
    std::optional<QString> diagLine(const QString &prefix) const;

    // The keyboard to the program's window (it becomes active) or to nothing.
    void focusProgram();
    void focusNothing();
    // Whether the screen's pixels in the rectangle change within timeoutMs.
    bool changesWithin(int x, int y, int width, int height, int timeoutMs);

    // Waits out the start's own work (the speech model's warm-up among it):
    // at least minMs, then until two seconds go by with the program under
    // `quietPercent` of a core, longestMs in all at most. The seconds waited.
    double settle(int minMs, double quietPercent, int longestMs);

    // The program's CPU time so far (user and system), in seconds.
    double cpuSeconds() const;
    bool running() const;

private:
    bool startDisplay();
    bool startBus();
    bool startSound();
    bool fail(const QString &why);
    QProcess *helper(const QString &program, const QStringList &args);
    void stopAll();

    Options m_options;
    QString m_error;
    QTemporaryDir m_root;
    QString m_display;
    QString m_bus;
    QString m_pulse;
    Display *m_x = nullptr;
    unsigned long m_window = 0;
    std::vector<std::unique_ptr<QProcess>> m_helpers; // in start order
    std::unique_ptr<QProcess> m_program;
};

} // namespace dunmar::bench
