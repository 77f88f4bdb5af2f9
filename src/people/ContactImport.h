#pragma once

#include <QString>

namespace dunmar {

class Navigation;

// A vCard file opened with the program (by suffix or by its content type).
bool isContactFile(const QString &path);
// Imports it into the contact book off the main thread and tells the user
// how many contacts came in, or why none did.
void importOpenedContacts(const QString &path, Navigation *nav);

} // namespace dunmar
