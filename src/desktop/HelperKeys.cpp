#include "HelperKeys.h"

#include "platform/SettingsSuite.h"

#include "kit/UiText.h"

#include <optional>

namespace dunmar::helperKeys {

namespace {

bool known(int code)
{
    return code == 54 || code == 55 || code == 60 || code == 61 || code == 62;
}

std::optional<int> storedKey(const SettingsSuite *settings, const QString &key)
{
    if (!settings)
        return std::nullopt;
    const QVariant v = settings->value(key);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong code = v.toLongLong(&ok);
    if (!ok || code == 63 || code < 0 || code > 0xffff)
        return std::nullopt;
    return int(code);
}

} // namespace

int callKey(const SettingsSuite *settings)
{
    return storedKey(settings, QStringLiteral("helperKey")).value_or(defaultCall);
}

int talkKey(const SettingsSuite *settings)
{
    const int talk = storedKey(settings, QStringLiteral("helperTalkKey")).value_or(defaultTalk);
    const int call = callKey(settings);
    if (talk == call)
        return call == 61 ? 60 : 61;
    return talk;
}

QString keyName(int code)
{
    switch (known(code) ? code : 0) {
    case 54:
        return uiText("правый Super");
    case 55:
        return uiText("левый Super");
    case 60:
        return uiText("правый Shift");
    case 61:
        return uiText("правый Alt");
    case 62:
        return uiText("правый Ctrl");
    default:
        return uiText("клавишу");
    }
}

} // namespace dunmar::helperKeys
