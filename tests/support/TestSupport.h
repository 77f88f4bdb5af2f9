#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace dunmar::test {

// A fresh DUNMAR_HOME for one test: settings suites are read anew from it.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

QByteArray readFile(const QString &path);
// The permission bits of a file (st_mode & 0777), or -1.
int fileMode(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// The factor of every wait's time limit: the machine's deadlines factor the test
// script sets for a loaded or sanitized run ($DUNMAR_JOURNEY_SCALE), at least 1.
double timeScale();
// Runs the event loop until pred() holds or timeoutMs (times timeScale()) of real
// time passed.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000);
// Runs the event loop for ms of real time: time for bindings, frames or timers to
// run, not a limit, so it does not scale.
void pause(int ms);

} // namespace dunmar::test
