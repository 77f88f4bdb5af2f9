#pragma once

#include <QCoreApplication>
#include <QString>

namespace dunmar {

// An interface text, looked up in the string table by its Russian source.
// QML uses qsTranslate("Dunmar", "…") for the same table.
inline QString uiText(const char *russian)
{
    return QCoreApplication::translate("Dunmar", russian);
}

} // namespace dunmar
