#include "hub/HubProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace dunmar::test {

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

HubProgram::HubProgram(QString name, int defaultSeconds)
    : m_name(std::move(name))
{
    options.addOption({"dir", "Where the URL, authority and log go.", "dir"});
    options.addOption({"seconds", "About how long the whole model takes to download.", "seconds",
                       QString::number(defaultSeconds)});
    options.addOption({"hold", "While this file exists, the weights go a byte at a time past 32 KB an answer.", "path"});
    options.addOption({"closed", "While this file exists, the listing is unreadable.", "path"});
}

void HubProgram::fail(const QString &why) const
{
    qFatal("%s: %s", qPrintable(m_name), qPrintable(why));
}

void HubProgram::process(const QCoreApplication &app)
{
    options.process(app);
    m_dir = options.value("dir");
    if (m_dir.isEmpty() || !QDir().mkpath(m_dir))
        fail(QStringLiteral("--dir is required"));
    m_modelDir = QDir(m_dir).filePath("model");
    if (!QDir().mkpath(m_modelDir))
        fail(QStringLiteral("cannot make the model folder"));
}

int HubProgram::serve(const QStringList &repositories)
{
    qint64 total = 0;
    QDirIterator it(m_modelDir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read the model it made"));
        const QByteArray bytes = file.readAll();
        total += bytes.size();
        for (const QString &repository : repositories)
            m_hub.addFile(repository, it.fileName(), bytes);
    }
    m_hub.bytesPerSecond = std::max<qint64>(1, total / std::max(1, options.value("seconds").toInt()));

    const QDir dir(m_dir);
    QFile log(dir.filePath("hub-log.txt"));
    if (!log.open(QIODevice::Append))
        fail(QStringLiteral("cannot write the log"));
    m_hub.onRequest = [&log](const TestHub::Request &request) {
        log.write(request.path.toUtf8() + '\t' + request.range + '\n');
        log.flush();
    };

    const QString holdPath = options.value("hold");
    const QString closedPath = options.value("closed");
    const auto follow = [this, repositories, holdPath, closedPath] {
        QMap<QString, qint64> held;
        const bool hold = !holdPath.isEmpty() && QFile::exists(holdPath);
        const bool closed = !closedPath.isEmpty() && QFile::exists(closedPath);
        for (const QString &repository : repositories) {
            if (hold)
                held.insert(repository + QStringLiteral("/model.safetensors"), 32 * 1024);
            if (closed)
                m_hub.rawListing.insert(repository, "closed");
            else
                m_hub.rawListing.remove(repository);
        }
        m_hub.throttleAfter = held;
    };
    follow();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &m_hub, follow);
    watch.start(50);

    if (!m_hub.start())
        fail(QStringLiteral("cannot listen"));
    if (!writeAtomically(dir.filePath("hub-ca.pem"), m_hub.clientConfiguration().caCertificates().first().toPem())
        || !writeAtomically(dir.filePath("hub-url"), m_hub.url().toString().toUtf8()))
        fail(QStringLiteral("cannot write its address"));
    return QCoreApplication::exec();
}

} // namespace dunmar::test
