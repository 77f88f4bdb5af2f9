#include "messenger/ChatHiddenMessages.h"

#include "platform/SettingsSuite.h"

#include <QStringList>

namespace dunmar {

namespace {
QString keyOf(const QString &room)
{
    return QStringLiteral("chatHidden.") + room;
}

// Anything but a list of texts reads as none.
QStringList storedIds(const QString &room)
{
    return SettingsSuite::standard()->stringListValue(keyOf(room)).value_or(QStringList());
}
} // namespace

QSet<QString> hiddenChatMessageIDs(const QString &room)
{
    const QStringList ids = storedIds(room);
    return QSet<QString>(ids.begin(), ids.end());
}

void hideChatMessage(const QString &id, const QString &room)
{
    QStringList ids = storedIds(room);
    if (ids.contains(id))
        return;
    ids.append(id);
    if (ids.size() > chatHiddenLimit)
        ids.remove(0, ids.size() - chatHiddenLimit);
    SettingsSuite::standard()->setValue(keyOf(room), ids);
}

} // namespace dunmar
