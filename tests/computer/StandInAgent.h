#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace dunmar::test {

// A stand-in for the agent program on the user's computer: it reads the key
// file the connect command writes, says hello with its host and sealed
// folders, takes its queued jobs from the back end, opens each envelope with
// the secret, and reports a sealed answer. Talks to the test back end only.
class StandInAgent
{
public:
    struct KeyFile {
        QString key;
        QByteArray secret; // the 32-byte agent key
    };
    // "KEY=…\nSECRET=…\n"; none when either line is missing or the secret is not 32 bytes.
    static std::optional<KeyFile> readKeyFile(const QString &path);

    // A task as the agent opened it.
    struct Task {
        QString job;
        QJsonObject envelope; // the JSON inside
        QString plain;        // its text exactly as it opened
    };
    using Answer = std::function<QString(const Task &)>;
    // How the agent ends a task: its status and answer (sealed when sent);
    // none keeps it running, so it ends only when the program stops it.
    struct Outcome {
        QString status;
        QString result;
    };
    using Reply = std::function<std::optional<Outcome>(const Task &)>;

    StandInAgent(KeyFile keys, QUrl url, QSslConfiguration tls);
    ~StandInAgent();

    bool hello(const QString &host, const QStringList &folders, bool online = true);
    // Takes the queued jobs and answers each as done; the tasks it opened.
    QList<Task> work(const Answer &answer);
    // Takes the queued jobs and ends each as reply says; a task that does
    // not open fails with "не открылось".
    QList<Task> take(const Reply &reply);
    QString seal(const QString &text) const;

private:
    std::optional<QJsonObject> post(const QString &op, QJsonObject body);

    KeyFile m_keys;
    QUrl m_url;
    QSslConfiguration m_tls;
    QNetworkAccessManager *m_net;
};

} // namespace dunmar::test
