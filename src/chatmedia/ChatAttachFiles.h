#pragma once

#include "cloud/CloudRecords.h"

#include <QImage>
#include <QString>

#include <qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

// What an attachment bubble asks of the attachment file cache, one call
// each. core() is the program's; views under test and benchmarks answer from
// memory through setStandard.
namespace dunmar::chatmedia {

struct ChatAttachFiles {
    using Cancelled = std::shared_ptr<std::atomic_bool>;
    // The ready file already on disk, or none.
    std::function<std::optional<QString>(const cloud::Attach &)> onDisk;
    // The ready file, downloaded (and opened) when missing; callers of one key share one download.
    std::function<QCoro::Task<std::optional<QString>>(cloud::Attach, DunmarCloud *)> fetch;
    // As fetch, within the shared download slots; a cancelled waiter gives nothing.
    std::function<QCoro::Task<std::optional<QString>>(cloud::Attach, DunmarCloud *, Cancelled)> prefetch;
    // An upright picture whose longer side is at most maxPixels; none for a
    // file that is no picture or one past the reader's allocation limit.
    std::function<QCoro::Task<std::optional<QImage>>(QString path, QString key, double maxPixels)> thumbnail;

    static ChatAttachFiles core();
    static ChatAttachFiles standard();
    static void setStandard(std::optional<ChatAttachFiles> files);
};

} // namespace dunmar::chatmedia
