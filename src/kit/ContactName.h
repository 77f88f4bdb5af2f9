#pragma once

#include <QString>

namespace dunmar {

// What a contact is called where the program names them (the chat list and
// header, the calls page, the call screen, the call history): their name;
// without one, their own nickname as "@nick"; without that, "Собеседник".
// The name and nickname are taken as they come; the views clean and isolate
// what this gives.
QString contactName(const QString &name, const QString &nick);

} // namespace dunmar
