#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace dunmar {

// Runs another program with an argument list (never through a shell) and
// reports its exit status: the exit code, or -1 when it could not start or crashed.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual void run(const QString &program, const QStringList &arguments, std::function<void(int status)> done) = 0;

    // The program's runner (QProcess); tests install their own.
    static ProcessRunner *shared();
    static void setShared(ProcessRunner *runner); // nullptr: back to the real one
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    void run(const QString &program, const QStringList &arguments, std::function<void(int status)> done) override;
};

} // namespace dunmar
