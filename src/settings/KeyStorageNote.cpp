#include "settings/KeyStorageNote.h"

#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "platform/Keychain.h"

namespace dunmar {

KeyStorageNote::KeyStorageNote(QObject *parent) : QObject(parent) {}

DunmarCloud *KeyStorageNote::cloud() const
{
    return m_cloud;
}

void KeyStorageNote::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, nullptr, this, nullptr);
    m_cloud = cloud;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::keyStateChanged, this, &KeyStorageNote::changed);
    Q_EMIT changed();
}

void KeyStorageNote::setKeychain(Keychain *keychain)
{
    m_keychain = keychain;
    Q_EMIT changed();
}

QStringList KeyStorageNote::lines() const
{
    QStringList out;
    const Keychain &keychain = m_keychain ? *m_keychain : Keychain::shared();
    if (keychain.keepsItemsInFiles())
        out << uiText("Служба секретов не ответила при запуске, поэтому ключи Дунмара хранятся в файлах на этом "
                      "компьютере, без шифрования");
    if (m_cloud && m_cloud->deviceKeyMissing())
        out << uiText("Ключа этого устройства нет в связке ключей. Новый счёт не заводится: облако ждёт, пока "
                      "ключ найдётся");
    return out;
}

} // namespace dunmar
