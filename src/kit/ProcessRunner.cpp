#include "kit/ProcessRunner.h"

#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace dunmar {

namespace {
ProcessRunner *installed = nullptr;
} // namespace

ProcessRunner *ProcessRunner::shared()
{
    static SystemProcessRunner system;
    return installed ? installed : &system;
}

void ProcessRunner::setShared(ProcessRunner *runner)
{
    installed = runner;
}

void SystemProcessRunner::run(const QString &program, const QStringList &arguments, std::function<void(int)> done)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        done(-1);
        return;
    }
    auto *process = new QProcess;
    auto reply = std::make_shared<std::function<void(int)>>(std::move(done));
    const auto finish = [process, reply](int status) {
        if (*reply) {
            auto call = std::move(*reply);
            *reply = nullptr;
            call(status);
        }
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus how) {
        finish(how == QProcess::NormalExit ? code : -1);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(-1);
    });
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(path, arguments, QIODevice::ReadOnly);
}

} // namespace dunmar
