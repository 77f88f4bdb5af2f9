#include "calls/CallDevice.h"

#include "platform/SettingsSuite.h"

#include <QUuid>

namespace dunmar::calls {

QString callDeviceID()
{
    static const QString key = QStringLiteral("callDevice");
    SettingsSuite *settings = SettingsSuite::standard();
    const std::optional<QString> stored = settings->stringValue(key);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settings->setValue(key, made);
    return made;
}

} // namespace dunmar::calls
