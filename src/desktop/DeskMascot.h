#pragma once

#include "platform/SettingsSuite.h"

#include <QString>

namespace dunmar {

// The style the desktop's mascots take: the setting "mascotStyle", "capsule" when absent.
inline QString deskMascotStyle()
{
    return SettingsSuite::standard()->stringValue(QStringLiteral("mascotStyle")).value_or(QStringLiteral("capsule"));
}

// Mascots show unless the user chose the strict look ("none").
inline bool deskMascotShown()
{
    return deskMascotStyle() != QLatin1String("none");
}

} // namespace dunmar
