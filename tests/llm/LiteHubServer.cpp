// The test model hub as a program, for journeys: serves a tiny generated
// model under every on-device variant's repository on loopback TLS, its files
// trickling out over about --seconds seconds. Writes into --dir:
//   hub-url      the root URL ("liteHost")
//   hub-ca.pem   the authority that signed its certificate (DUNMAR_HUB_CA)
//   hub-log.txt  one line per request: path, a tab, the Range header
// and runs until it is killed. While the file named by --hold exists, each answer
// for the weights (model.safetensors) trickles 32 KB and then a byte at a time:
// every request makes headway, none ends the download.
#include "hub/TestHub.h"
#include "llm/LiteCatalogue.h"
#include "TinyModel.h"
#include "TinyTokenizer.h"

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
    options.addOption({"seconds", "About how long the whole model takes to download.", "seconds", "20"});
    options.addOption({"hold", "While this file exists, the weights go a byte at a time past 32 KB an answer.", "path"});
    options.process(app);
    const QDir dir(options.value("dir"));
    if (options.value("dir").isEmpty() || !QDir().mkpath(dir.path()))
        qFatal("lite_test_hub: --dir is required");

    const QString model = dir.filePath("model");
    QDir().mkpath(model);
    nn::test::writeTinyModel(model.toStdString(), nn::test::TinySpec{});
    nn::test::writeTinyTokenizer(model.toStdString());

    test::TestHub hub;
    qint64 total = 0;
    QDirIterator it(model, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("lite_test_hub: cannot read the generated model");
        const QByteArray bytes = file.readAll();
        total += bytes.size();
        for (LiteVariant variant : lite::allVariants())
            hub.addFile(lite::repository(variant), it.fileName(), bytes);
    }
    hub.bytesPerSecond = std::max<qint64>(1, total / std::max(1, options.value("seconds").toInt()));

    QFile log(dir.filePath("hub-log.txt"));
    if (!log.open(QIODevice::Append))
        qFatal("lite_test_hub: cannot write the log");
    hub.onRequest = [&log](const test::TestHub::Request &request) {
        log.write(request.path.toUtf8() + '\t' + request.range + '\n');
        log.flush();
    };
    QMap<QString, qint64> held;
    for (LiteVariant variant : lite::allVariants())
        held.insert(lite::repository(variant) + QStringLiteral("/model.safetensors"), 32 * 1024);
    QTimer hold;
    if (options.isSet("hold")) {
        const QString holdPath = options.value("hold");
        const auto follow = [&hub, held, holdPath] {
            hub.throttleAfter = QFile::exists(holdPath) ? held : QMap<QString, qint64>();
        };
        follow();
        QObject::connect(&hold, &QTimer::timeout, &hub, follow);
        hold.start(50);
    }
    if (!hub.start())
        qFatal("lite_test_hub: cannot listen");
    if (!writeAtomically(dir.filePath("hub-ca.pem"), hub.clientConfiguration().caCertificates().first().toPem())
        || !writeAtomically(dir.filePath("hub-url"), hub.url().toString().toUtf8()))
        qFatal("lite_test_hub: cannot write its address");
    return app.exec();
}
