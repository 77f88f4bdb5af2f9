#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QWaitCondition>

struct pa_context;
struct pa_server_info;
struct pa_source_info;
struct pa_threaded_mainloop;

namespace dunmar {

// The sound server's inputs and which one is its default, followed as they
// change over a connection of its own (libpulse, on its own thread). The
// server reports a removed input before it names a new default, and both
// answers come over the one connection in that order.
class SoundInputs : public QObject
{
    Q_OBJECT
public:
    struct State {
        bool known = false; // the server answered at least once
        QByteArray defaultName;
        QSet<QByteArray> names;
        QSet<QByteArray> microphones; // the inputs that are no output's monitor
    };

    explicit SoundInputs(QObject *parent = nullptr);
    ~SoundInputs() override;

    // The one watcher of the process, connected on first use.
    static SoundInputs &shared();

    State state() const;
    // Waits up to `ms` for the server's first answer; false without one.
    bool waitKnown(int ms);

Q_SIGNALS:
    // The default or the list changed; on this object's thread.
    void changed();

private:
    static void contextState(pa_context *c, void *self);
    static void serverEvent(pa_context *c, unsigned type, unsigned index, void *self);
    static void serverInfo(pa_context *c, const pa_server_info *info, void *self);
    static void sourceInfo(pa_context *c, const pa_source_info *info, int eol, void *self);
    void ask();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    mutable QMutex m_mutex; // guards the three below
    QWaitCondition m_answered;
    State m_state;
    bool m_failed = false;
    QSet<QByteArray> m_listing; // the list being read; loop thread only
    QSet<QByteArray> m_listingMicrophones; // loop thread only
    QByteArray m_pendingDefault; // loop thread only
};

} // namespace dunmar
