#pragma once

#include "hub/TestHub.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace dunmar::test {

// A test hub as a program of its own, for journeys. It serves the files of
// one folder under each of the given repositories on loopback TLS, trickling
// out over about --seconds seconds, and writes into --dir:
//   hub-url      the root address
//   hub-ca.pem   the authority that signed its certificate
//   hub-log.txt  one line per request: path, a tab, the Range header
// It runs until it is killed. While the file named by --hold exists, each
// answer for the weights (model.safetensors) trickles 32 KB and then a byte
// at a time: every request makes headway, none ends the download. While the
// file named by --closed exists, the listing is no listing.
class HubProgram
{
public:
    HubProgram(QString name, int defaultSeconds);

    // The caller's own options go in before process().
    QCommandLineParser options;
    void process(const QCoreApplication &app);
    // Where the caller writes the files to serve.
    QString modelDir() const { return m_modelDir; }
    [[noreturn]] void fail(const QString &why) const;
    int serve(const QStringList &repositories);

private:
    QString m_name;
    QString m_dir;
    QString m_modelDir;
    TestHub m_hub;
};

} // namespace dunmar::test
