// Fetches files of a published model through the program's own hub client
// into a cache folder, for the tests that need a real model:
//   dunmar_hub_fetch <cache> <repository> <file>...
// The files land in <cache>/<repository>/, resumed and checked by their listed
// size and digest; files already there are kept, so a second run fetches
// nothing. Two fetches of one repository at once (tests that start together)
// take turns: the second finds the first one's files. The hub is
// $HF_ENDPOINT, else https://huggingface.co. Prints the folder; a refusal names
// the model and the hub's answer, exit status 2.
#include "platform/hub/ModelHub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <qcorotask.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace dunmar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: dunmar_hub_fetch <cache> <repository> <file>...\n";
        return 1;
    }
    const QString repository = args.at(1);
    const QString folder = QDir(args.at(0)).absoluteFilePath(repository);
    const QString endpoint = qEnvironmentVariable("HF_ENDPOINT", QStringLiteral("https://huggingface.co"));
    const QUrl base(endpoint);
    if (!QDir().mkpath(folder)) {
        err << "model " << repository << ": cannot make " << folder << "\n";
        return 1;
    }
    // Held until the process ends.
    const int lock = ::open(QFile::encodeName(folder + QStringLiteral("/.fetch-lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        err << "model " << repository << ": cannot lock " << folder << "\n";
        return 1;
    }

    ModelHub hub;
    const HubListing listing = QCoro::waitFor(hub.listFiles(base, repository, 120000));
    if (listing.outcome != HubListing::Outcome::Listed) {
        err << "model " << repository << ": the hub at " << endpoint << " refused it: "
            << (listing.error.isEmpty() ? QStringLiteral("no answer") : listing.error) << "\n";
        return 2;
    }
    QList<HubEntry> wanted;
    for (const QString &path : args.mid(2)) {
        const auto it = std::find_if(listing.files.begin(), listing.files.end(), [&](const HubEntry &e) { return e.path == path; });
        if (it == listing.files.end()) {
            err << "model " << repository << ": the hub lists no " << path << "\n";
            return 2;
        }
        wanted.append(*it);
    }

    HubDownload download(&hub, base, repository, folder, wanted);
    int status = 0;
    QObject::connect(&download, &HubDownload::finished, &app, [&] { app.exit(0); });
    QObject::connect(&download, &HubDownload::failed, &app, [&](const QString &why) {
        err << "model " << repository << ": " << why << "\n";
        status = 2;
        app.exit(2);
    });
    QObject::connect(&download, &HubDownload::fileFinished, &app, [&](const QString &path) {
        err << "fetched " << repository << "/" << path << "\n";
        err.flush();
    });
    download.start();
    const int code = download.isRunning() ? app.exec() : status;
    if (code == 0)
        QTextStream(stdout) << folder << "\n";
    return code;
}
