#include "people/AccountWipe.h"

#include "kit/UiText.h"
#include "chatmedia/VoiceDigest.h"
#include "cloud/DataVault.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatKeyPins.h"
#include "messenger/ChatOpening.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFileInfo>

namespace dunmar {

bool AccountWipe::isAccountKey(const QString &key)
{
    static const QStringList exact{"chatKeyPins", "chatKeyPending", "chatKeyChanged", "voipToken", "pushToken",
                                   "pushAccount", "syncLast", "vaultBlobsSealed"};
    static const QStringList prefixes{"chatE2E.", "chatE2ESince.", "devComputer", "vaultSealed.", "vaultRemoteKey.",
                                      "chatHidden."};
    if (exact.contains(key))
        return true;
    for (const QString &prefix : prefixes)
        if (key.startsWith(prefix))
            return true;
    return false;
}

bool AccountWipe::removeFileOrFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

QStringList AccountWipe::run(const std::optional<QString> &account, bool deviceData) const
{
    QStringList left;
    const auto stayed = [&left](const QString &what, const QString &name) {
        platform::log(QStringLiteral("стирание: не удалено — ") + what);
        left << name;
    };
    if (account && vault)
        vault->deleteKey(*account);
    if (clearTeam)
        clearTeam();
    // The digests' memory first: no record write begun before lands after.
    chatmedia::VoiceDigest::shared()->purge();

    const struct {
        QString path, what, name;
    } items[] = {
        {QDir(cacheDir).filePath(QStringLiteral("dunmar-files")), QStringLiteral("dunmar-files"), uiText("вложения")},
        {QDir(cacheDir).filePath(QStringLiteral("voice-digest")), QStringLiteral("voice-digest"), uiText("расшифровки голосовых")},
        {QDir(supportDir).filePath(QStringLiteral("sync")), QStringLiteral("sync"), uiText("данные синхронизации")},
        {QDir(supportDir).filePath(QStringLiteral("team.json")), QStringLiteral("team.json"), uiText("поручения")},
        {QDir(supportDir).filePath(QStringLiteral("diag.log")), QStringLiteral("diag.log"), uiText("журнал")},
    };
    for (const auto &item : items)
        if (!cacheDir.isEmpty() && !supportDir.isEmpty() && !removePath(item.path))
            stayed(item.what, item.name);
    // The run's chat keys, memo and guards go, and with them the sealed chat cache.
    resetChatCrypto();
    if (clearCallHistory)
        clearCallHistory();

    if (settings) {
        for (const QString &key : settings->keys())
            if (isAccountKey(key))
                settings->remove(key);
        forgetChatKeys(settings);
    }

    if (deviceData) {
        if (tasks) {
            tasks->replaceTasks({});
            tasks->replaceNotes({});
        }
        if (meetings) {
            const auto all = meetings->meetings();
            for (const auto &meeting : all)
                meetings->remove(meeting.id);
        }
    }
    return left;
}

std::optional<QString> AccountWipe::leftNotice(const QStringList &left)
{
    if (left.isEmpty())
        return std::nullopt;
    return uiText("Не всё стёрто на устройстве: ") + left.join(QStringLiteral(", "));
}

} // namespace dunmar
