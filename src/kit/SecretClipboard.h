#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QClipboard;

namespace dunmar {

class Timer;

// Puts a secret on the clipboard marked for clipboard managers as one not to
// keep, and takes it off again after a while, but only while the clipboard
// still holds it: whatever the user copied since stays. Keeps only a hash of
// the secret. One per process; its timer runs on the process clock.
class SecretClipboard : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 lifetimeMs = 120'000;
    // The hint clipboard managers read: "secret" asks them not to keep it.
    static inline const QString hintFormat = QStringLiteral("x-kde-passwordManagerHint");

    // The application's clipboard unless one is given.
    explicit SecretClipboard(QClipboard *board = nullptr, QObject *parent = nullptr);
    static SecretClipboard *shared();

    void put(const QString &secret);
    // A secret is waiting to be taken off.
    bool pending() const;

private:
    void expire();
    QPointer<QClipboard> m_board;
    QByteArray m_hash; // of the secret put last
    Timer *m_timer;    // child
};

} // namespace dunmar
