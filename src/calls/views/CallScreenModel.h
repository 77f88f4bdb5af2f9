#pragma once

#include "calls/CallManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {
class Timer;
}

namespace dunmar::calls {

class CallManager;

// The first character of a name, upper-cased; empty for an empty name.
QString callAvatarInitial(const QString &name);

// What the call screen and the pill show of the engine's call, and the
// engine operations their controls run.
class CallScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::calls::CallManager *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString pillStatusText READ pillStatusText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString peerAccount READ peerAccount NOTIFY changed)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
    Q_PROPERTY(bool ringing READ ringing NOTIFY changed)
    Q_PROPERTY(bool incoming READ incoming NOTIFY changed)
    Q_PROPERTY(bool showsMinimize READ showsMinimize NOTIFY changed)
    Q_PROPERTY(bool showsControlBar READ showsControlBar NOTIFY changed)
    Q_PROPERTY(bool recorded READ recorded NOTIFY changed)
    Q_PROPERTY(bool peerMuted READ peerMuted NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(QString micIcon READ micIcon NOTIFY changed)
    Q_PROPERTY(QString pillIcon READ pillIcon NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(QStringList codeSymbols READ codeSymbols NOTIFY changed)
public:
    explicit CallScreenModel(QObject *parent = nullptr);
    ~CallScreenModel() override;

    CallManager *engine() const { return m_engine; }
    void setEngine(CallManager *engine);

    QString statusText() const;
    QString pillStatusText() const;
    QString title() const;
    QString displayName() const;
    // The one-to-one peer's account, for the status mark beside the name.
    QString peerAccount() const;
    QString avatarInitial() const { return callAvatarInitial(displayName()); }
    bool ringing() const;
    bool incoming() const;
    bool showsMinimize() const;
    bool showsControlBar() const;
    bool recorded() const;
    bool peerMuted() const;
    bool muted() const;
    QString micIcon() const;
    QString pillIcon() const;
    QString badgeText() const;
    bool hasCode() const;
    // Always four: the code's symbols, empty where it has none.
    QStringList codeSymbols() const;

    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void hangUp();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void minimize();

Q_SIGNALS:
    void engineChanged();
    void changed();

private:
    void follow();
    void update();

    QPointer<CallManager> m_engine;
    QList<QMetaObject::Connection> m_links;
    Timer *m_tick; // owned; the running duration's second
};

} // namespace dunmar::calls
