#pragma once

#include <QString>

namespace dunmar {

// The letter on a person's badge: the first character of the name, upper-case;
// empty for an empty name.
QString memberInitial(const QString &name);

} // namespace dunmar
