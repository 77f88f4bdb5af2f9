#include "chatmedia/ChatAttachFiles.h"

#include "messenger/ChatAttachmentFiles.h"

namespace dunmar::chatmedia {

namespace {

std::optional<ChatAttachFiles> &standardFiles()
{
    static std::optional<ChatAttachFiles> files;
    return files;
}

} // namespace

ChatAttachFiles ChatAttachFiles::core()
{
    ChatAttachFiles f;
    f.onDisk = [](const cloud::Attach &a) { return chatfiles::chatAttachmentFileURL(a); };
    f.fetch = [](cloud::Attach a, DunmarCloud *cloud) { return chatfiles::fetchAttachmentFile(std::move(a), cloud); };
    f.prefetch = [](cloud::Attach a, DunmarCloud *cloud, Cancelled cancelled) {
        return chatfiles::prefetch(std::move(a), cloud, std::move(cancelled));
    };
    f.thumbnail = [](QString path, QString key, double maxPixels) {
        return chatfiles::loadThumbnail(std::move(path), std::move(key), maxPixels);
    };
    return f;
}

ChatAttachFiles ChatAttachFiles::standard()
{
    return standardFiles() ? *standardFiles() : core();
}

void ChatAttachFiles::setStandard(std::optional<ChatAttachFiles> files)
{
    standardFiles() = std::move(files);
}

} // namespace dunmar::chatmedia
