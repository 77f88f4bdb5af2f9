#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace dunmar {

// The program's own save dialog, for a session without the desktop portal:
// Qt's file dialog (not the desktop's) in save mode. It starts in `folder`
// with `name`, takes any name in any folder (Return saves, a folder opened
// keeps the name), gives a typed name without a suffix the offered name's,
// and asks before it replaces a file already there. `done` comes once, later:
// the chosen path, or none when the dialog was closed without one. False, and
// no `done`, where the program runs without Qt Widgets' application.
using SaveFileAnswer = std::function<void(std::optional<QString> path)>;
bool askSaveOnThisComputer(const QString &title, const QString &name, const QString &folder, SaveFileAnswer done);

} // namespace dunmar
