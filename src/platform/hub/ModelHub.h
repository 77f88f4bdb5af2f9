#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcorotask.h>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace dunmar {

class Timer;

// One file of a model repository as the hub lists it.
struct HubEntry {
    QString path;     // relative to the repository, "/"-separated
    qint64 size = 0;  // what the list says; 0 when it gives none
    // What the list says of the content, lowercase hex, empty when it says
    // nothing usable: the SHA-256 of a large (LFS) file, the git blob id
    // (SHA-1 of "blob <size>\0" and the bytes) of any other.
    QByteArray sha256;
    QByteArray blobId;
    friend bool operator==(const HubEntry &, const HubEntry &) = default;
};

// What a file listing gave.
struct HubListing {
    enum class Outcome { Listed, Unanswered, Refused };
    Outcome outcome = Outcome::Unanswered;
    QList<HubEntry> files;
    QString error; // for Refused: which entry and why; for Unanswered: the hub's answer, where it gave one
};

namespace hub {

// Whether a path from a listing may be written under a repository's folder:
// "/"-separated, relative, no empty, "." or ".." parts, no backslashes or
// control characters.
bool isSafeRelativePath(const QString &path);

// The largest size a listing may give one file (1 TiB); a size past it, or
// one that is no whole number, is taken as none (0).
inline constexpr qint64 maxFileBytes = qint64(1) << 40;

// Reads the answer of "/api/models/<repository>/tree/main": kept are entries
// of type "file" whose path ends in .safetensors, .json, .model or .txt.
// Unanswered when the body is not a JSON array of objects; Refused when a
// kept entry, or any link, has a path that could leave the folder.
HubListing parseListing(const QByteArray &body);

// Whether the file at `path` has the entry's listed size and digest (the
// SHA-256 where listed, else the blob id; the size alone when neither is).
// Reads the whole file: call it off the main thread.
bool matchesListing(const QString &path, const HubEntry &entry);

// The address of one file: <base>/<repository>/resolve/main/<path>, each part
// percent-encoded.
QUrl fileUrl(const QUrl &base, const QString &repository, const QString &path);

// What the user reads when a request fails in transport (no HTTP status to
// report): what happened, in Russian.
QString transportFailure(QNetworkReply::NetworkError error);

// The bytes of an error answer's body that are kept (the rest is dropped).
inline constexpr qint64 errorBodyBytes = 4096;

// The message of an error answer's body, as it may be shown: its "error" or
// "message" when it is a JSON object with one, else its text; at most 200
// characters on one line, no control characters.
QString errorMessage(const QByteArray &body);

// https, or http to a loopback address while tests allow it.
bool isAllowedUrl(const QUrl &url);
void setLoopbackHttpAllowed(bool allowed); // tests only

// The destination of `path` under `folder`, or empty when it would leave the
// folder or pass through a link.
QString destinationPath(const QString &folder, const QString &path);

} // namespace hub

// The client of the public model hub: file listings and resumable downloads.
// Requests go only to the base address they are given (https); redirects are
// followed only to https addresses, each hop checked, at most five.
class ModelHub : public QObject
{
    Q_OBJECT
public:
    explicit ModelHub(QObject *parent = nullptr);
    ~ModelHub() override;

    // For tests: trust a private authority.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    QSslConfiguration sslConfiguration() const { return m_ssl; }

    static constexpr qint64 kListTimeoutMs = 15000;
    QCoro::Task<HubListing> listFiles(QUrl base, QString repository, qint64 timeoutMs = kListTimeoutMs);

    QNetworkAccessManager *network() const { return m_network; }
    // Starts a GET with the redirect rule; nullptr when the address is refused.
    QNetworkReply *get(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers = {});

private:
    QNetworkAccessManager *m_network; // child
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
};

// The download of a repository's listed files into one folder, one file at a
// time. Each file grows in "<path>.part", resumed with a Range request, and
// replaces "<path>" only once it has exactly the listed size and digest
// (checked on a worker thread; a part that does not match is removed); files
// already there with their listed size are kept. Progress is reported at most every
// 330 ms while bytes arrive, and after each file.
class HubDownload : public QObject
{
    Q_OBJECT
public:
    HubDownload(ModelHub *hub, QUrl base, QString repository, QString folder, QList<HubEntry> files,
                QObject *parent = nullptr);
    ~HubDownload() override;

    static constexpr qint64 kStallMs = 60000;      // no byte kept for this long fails the file
    static constexpr qint64 kProgressEveryMs = 330;
    // Each file must arrive within ten minutes plus its missing bytes at 64 KiB/s.
    static constexpr qint64 kDeadlineBaseMs = 10 * 60 * 1000;
    static constexpr qint64 kSlowestBytesPerSecond = 64 * 1024;
    static qint64 deadlineMs(qint64 missingBytes);

    void start();   // also resumes after pause() or a failure
    void pause();   // stops the transfer, keeps the ".part" file
    bool isRunning() const { return m_reply != nullptr || m_checking; }

    qint64 total() const { return m_total; } // the listed sizes; it stops at the largest qint64
    qint64 done() const; // complete files plus the bytes of the current part
    double fraction() const;

Q_SIGNALS:
    void progress(double fraction);
    void fileFinished(const QString &path);
    void finished();
    void failed(const QString &reason);

private:
    void next();
    void requestCurrent();
    void onData();
    void onFinished();
    void fail(const QString &reason);
    void stopReply();
    void place(const HubEntry &entry, bool matches);
    void emitProgress(bool throttled);

    QPointer<ModelHub> m_hub;
    QUrl m_base;
    QString m_repository;
    QString m_folder;
    QList<HubEntry> m_files;
    qint64 m_total = 0;
    qint64 m_doneBytes = 0; // of files complete on disk
    int m_index = 0;
    qint64 m_partBytes = 0;
    QFile m_part;
    QPointer<QNetworkReply> m_reply;
    bool m_oversize = false;
    bool m_redirectRefused = false;
    bool m_stalled = false;
    bool m_overdue = false;
    QByteArray m_errorBody; // of an answer other than 200 and 206, up to hub::errorBodyBytes
    Timer *m_stall;    // child
    Timer *m_deadline; // child
    qint64 m_lastEmit = -1;
    bool m_started = false;
    bool m_checking = false; // a complete part's digest is being read
    bool m_pausedInCheck = false;
};

} // namespace dunmar
