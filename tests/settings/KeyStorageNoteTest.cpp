#include "cloud/DunmarCloud.h"
#include "platform/FileKeychain.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "settings/KeyStorageNote.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString inFiles = QStringLiteral("Служба секретов не ответила при запуске, поэтому ключи Дунмара хранятся в "
                                       "файлах на этом компьютере, без шифрования");
const QString keyMissing = QStringLiteral("Ключа этого устройства нет в связке ключей. Новый счёт не заводится: "
                                          "облако ждёт, пока ключ найдётся");

TEST(KeyStorageNote, SaysWhenKeysAreInFilesAndWhenTheAccountsDeviceKeyIsMissing)
{
    struct Case {
        bool files;
        bool accountStored; // with no device key in the keychain
        QStringList lines;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {inFiles}},
        {false, true, {keyMissing}},
        {true, true, {inFiles, keyMissing}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("files %1, account %2").arg(c.files).arg(c.accountStored).toStdString());
        test::ScopedHome home;
        QTemporaryDir dir;
        FileKeychain files(QDir(dir.path()).filePath("keychain"));
        MemoryKeychain memory;
        Keychain &keychain = c.files ? static_cast<Keychain &>(files) : memory;
        SettingsSuite settings("test", QDir(home.path()).filePath("settings.json"));
        settings.setValue(DunmarCloud::rootUrlKey, QStringLiteral("https://127.0.0.1:9/"));
        if (c.accountStored)
            settings.setValue(DunmarCloud::accountKey, QStringLiteral("acc-3"));
        DunmarCloud cloud(&settings, &keychain);

        KeyStorageNote note;
        note.setKeychain(&keychain);
        note.setCloud(&cloud);
        int changes = 0;
        QObject::connect(&note, &KeyStorageNote::changed, [&] { ++changes; });
        EXPECT_EQ(note.lines(), c.files ? QStringList{inFiles} : QStringList{}) << "the key is not read by the note";
        cloud.publicKey(); // the first need of the key
        EXPECT_EQ(note.lines(), c.lines);
        EXPECT_EQ(changes, c.accountStored ? 1 : 0);
    }
}

} // namespace
