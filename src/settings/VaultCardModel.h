#pragma once

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "sync/SyncEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class SecretClipboard;

// What the vault card shows and does: whether this device holds the
// account key, the key's text while the user asks to see it, the key typed
// from another device, and a new key when no device has one. The key's text
// is read from the vault when shown and never kept or written anywhere else.
class VaultCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::DataVault *vault READ vault WRITE setVault NOTIFY changed)
    Q_PROPERTY(dunmar::sync::SyncEngine *engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY changed)
    Q_PROPERTY(bool showKey READ showKey NOTIFY changed)
    Q_PROPERTY(QString showKeyTitle READ showKeyTitle NOTIFY changed)
    // Empty unless the key is asked for and this device holds one.
    Q_PROPERTY(QString keyText READ keyText NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY changed)
    // The typed key was refused: "Ключ не подошёл" is up.
    Q_PROPERTY(bool wrong READ wrong NOTIFY changed)
public:
    explicit VaultCardModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    // The shared vault unless one is given.
    DataVault *vault() const { return m_vault; }
    void setVault(DataVault *vault);
    sync::SyncEngine *engine() const { return m_engine; }
    void setEngine(sync::SyncEngine *engine) { m_engine = engine; }
    // The shared secret clipboard unless one is given (tests).
    void setClipboard(SecretClipboard *board) { m_board = board; }

    bool ready() const;
    QString title() const;
    QString description() const;
    QString badgeSymbol() const;
    bool showKey() const { return m_showKey; }
    QString showKeyTitle() const;
    QString keyText() const;
    bool copied() const { return m_copied; }
    QString copyTitle() const;
    bool wrong() const { return m_wrong; }

    // Asks the vault where the account's key stands (each time the card shows).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleKey();
    // The key typed or pasted, as it is; taken, it starts a pass at once.
    Q_INVOKABLE void submitKey(const QString &typed);
    Q_INVOKABLE void closeWrong();
    // A new key in place of the back end's; a pass follows whatever came of it.
    Q_INVOKABLE void startOver();
    // The key's text to the clipboard, taken off again after two minutes.
    Q_INVOKABLE void copyKey();

    // Where passes are asked for: the engine's schedule unless a test sets it.
    std::function<void(double seconds)> schedule;

Q_SIGNALS:
    void changed();

private:
    std::function<void(double)> scheduler() const;
    QPointer<DunmarCloud> m_cloud;
    QPointer<DataVault> m_vault;
    QPointer<sync::SyncEngine> m_engine;
    SecretClipboard *m_board = nullptr;
    QList<QMetaObject::Connection> m_watch;
    bool m_showKey = false;
    bool m_copied = false;
    bool m_wrong = false;
};

} // namespace dunmar
