#include "kit/ContactName.h"

#include "kit/UiText.h"

namespace dunmar {

QString contactName(const QString &name, const QString &nick)
{
    const QString shown = name.trimmed();
    // The placeholder itself, in either language, is no name.
    if (!shown.isEmpty() && shown != QStringLiteral("Собеседник") && shown != uiText("Собеседник"))
        return shown;
    QString handle = nick.trimmed();
    while (handle.startsWith(QLatin1Char('@')))
        handle.remove(0, 1);
    if (!handle.isEmpty())
        return QLatin1Char('@') + handle;
    return uiText("Собеседник");
}

} // namespace dunmar
