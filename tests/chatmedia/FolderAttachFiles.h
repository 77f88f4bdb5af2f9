#pragma once

#include "chatmedia/ChatAttachFiles.h"

#include <QDir>
#include <QFileInfo>

namespace dunmar::test {

// The attachment files answered from a folder: a file named by the key is
// on disk, fetched and prefetched at once; anything else is missing.
inline chatmedia::ChatAttachFiles folderAttachFiles(const QString &folder)
{
    const auto ready = [folder](const cloud::Attach &a) -> std::optional<QString> {
        const QString path = QDir(folder).filePath(a.key);
        return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
    };
    chatmedia::ChatAttachFiles f = chatmedia::ChatAttachFiles::core();
    f.onDisk = ready;
    f.fetch = [ready](cloud::Attach a, DunmarCloud *) -> QCoro::Task<std::optional<QString>> { co_return ready(a); };
    f.prefetch = [ready](cloud::Attach a, DunmarCloud *, chatmedia::ChatAttachFiles::Cancelled)
        -> QCoro::Task<std::optional<QString>> { co_return ready(a); };
    return f;
}

} // namespace dunmar::test
