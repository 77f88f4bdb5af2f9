#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DunmarCloud;
class Keychain;

// What the privacy page says about the program's keys: that they are kept in
// plain files (no Secret Service answered at start), and that the stored
// account's device key is missing from the keychain. Nothing when all is well.
class KeyStorageNote : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
public:
    explicit KeyStorageNote(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    // The keychain whose kind is told; the process keychain unless set.
    void setKeychain(Keychain *keychain);

    QStringList lines() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<DunmarCloud> m_cloud;
    Keychain *m_keychain = nullptr;
};

} // namespace dunmar
