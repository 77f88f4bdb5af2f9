// The test model hub as a program, for journeys: serves the fixture speech
// model (it writes one sentence whatever it hears) as the published Whisper
// repository on loopback TLS. Writes into --dir:
//   hub-url      the base address (DUNMAR_SPEECH_HUB)
//   hub-ca.pem   the authority that signed its certificate (DUNMAR_HUB_CA)
//   hub-log.txt  one line per request: path, a tab, the Range header
// and runs until it is killed. While the file named by --closed exists, the
// listing is no listing (the program reads it as a hub that does not answer);
// while the file named by --hold exists, each answer for the weights trickles
// 32 KB and then a byte at a time: every request makes headway, none ends.
#include "FixtureWhisper.h"
#include "hub/TestHub.h"
#include "speech/SpeechModels.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QTimer>

using namespace dunmar;

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({"dir", "Where the URL, authority and log go.", "dir"});
    options.addOption({"sentence", "What the model writes.", "text"});
    options.addOption({"seconds", "About how long the whole model takes to download.", "seconds", "10"});
    options.addOption({"hold", "While this file exists, the weights go a byte at a time past 32 KB an answer.", "path"});
    options.addOption({"closed", "While this file exists, the listing is unreadable.", "path"});
    options.process(app);
    const QDir dir(options.value("dir"));
    if (options.value("dir").isEmpty() || !QDir().mkpath(dir.path()))
        qFatal("speech_test_hub: --dir is required");

    const QString model = dir.filePath("model");
    QDir().mkpath(model);
    try {
        const QString sentence = options.value("sentence");
        nn::test::writeFixtureWhisper(model.toStdString(),
                                      sentence.isEmpty() ? nn::test::kFixtureSentence : sentence.toStdString());
    } catch (const std::exception &e) {
        qFatal("speech_test_hub: %s", e.what());
    }

    const QString repository = QString::fromLatin1(SpeechModels::kWhisperRepository);
    test::TestHub hub;
    qint64 total = 0;
    QDirIterator it(model, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("speech_test_hub: cannot read the fixture model");
        const QByteArray bytes = file.readAll();
        total += bytes.size();
        hub.addFile(repository, it.fileName(), bytes);
    }
    hub.bytesPerSecond = std::max<qint64>(1, total / std::max(1, options.value("seconds").toInt()));

    QFile log(dir.filePath("hub-log.txt"));
    if (!log.open(QIODevice::Append))
        qFatal("speech_test_hub: cannot write the log");
    hub.onRequest = [&log](const test::TestHub::Request &request) {
        log.write(request.path.toUtf8() + '\t' + request.range + '\n');
        log.flush();
    };
    const QString holdPath = options.value("hold");
    const QString closedPath = options.value("closed");
    const auto follow = [&hub, repository, holdPath, closedPath] {
        QMap<QString, qint64> held;
        if (!holdPath.isEmpty() && QFile::exists(holdPath))
            held.insert(repository + QStringLiteral("/model.safetensors"), 32 * 1024);
        hub.throttleAfter = held;
        if (!closedPath.isEmpty() && QFile::exists(closedPath))
            hub.rawListing.insert(repository, "closed");
        else
            hub.rawListing.remove(repository);
    };
    follow();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &hub, follow);
    watch.start(50);
    if (!hub.start())
        qFatal("speech_test_hub: cannot listen");
    if (!writeAtomically(dir.filePath("hub-ca.pem"), hub.clientConfiguration().caCertificates().first().toPem())
        || !writeAtomically(dir.filePath("hub-url"), hub.url().toString().toUtf8()))
        qFatal("speech_test_hub: cannot write its address");
    return app.exec();
}
