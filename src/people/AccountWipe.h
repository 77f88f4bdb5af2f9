#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dunmar {

class DataVault;
class MeetingStore;
class SettingsSuite;
class TaskStore;

// What erasing or deleting the account removes from this device. Every
// step runs even when one before it fails; what could not be removed is
// logged and named in the result.
struct AccountWipe {
    DataVault *vault = nullptr;
    SettingsSuite *settings = nullptr;
    TaskStore *tasks = nullptr;       // with device data only
    MeetingStore *meetings = nullptr; // with device data only
    QString cacheDir;                 // the caches folder
    QString supportDir;               // the program's data folder
    // Empties the assignments and removes their file (the team store's clear).
    std::function<void()> clearTeam;
    // Empties the call history and saves it: the program fills it, since
    // the calls area sits above this one.
    static inline std::function<void()> clearCallHistory;
    // Removes a file or a folder; true when nothing is left at the path.
    std::function<bool(const QString &path)> removePath = removeFileOrFolder;
    static bool removeFileOrFolder(const QString &path);

    // The settings keys of the account that go.
    static bool isAccountKey(const QString &key);
    // The names of what stayed (empty when everything went).
    QStringList run(const std::optional<QString> &account, bool deviceData) const;
    // "Не всё стёрто на устройстве: …", or none when nothing stayed.
    static std::optional<QString> leftNotice(const QStringList &left);
};

} // namespace dunmar
