#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <optional>

// Picked photos, videos and files become scratch copies to send: a photo
// decoded upright and written as JPEG, a video and a file copied as they are.
// Copies stream in blocks of 1 MiB, are 0600 in the private scratch folder and
// are made on a worker; a copy that fails leaves nothing behind.
namespace dunmar::chatmedia {

enum class PickedKind { Photo, Video, File };

struct ImportedFile {
    QString path;
    double duration = 0; // a video's seconds, 0 when unreadable
    int width = 0, height = 0; // a photo's pixels as shown
    bool operator==(const ImportedFile &) const = default;
};

// 0 to 1, called on the worker.
using ImportProgress = std::function<void(double)>;

inline constexpr int photoJpegQuality = 80;
inline constexpr int photoAllocationLimitMiB = 128;
inline constexpr qint64 importBlockBytes = 1 << 20;

// What the photo and video picker's file is, by its MIME type: a video, else a photo.
PickedKind pickedMediaKind(const QString &path);
// The photo and video picker's name filters, from the MIME types of images and videos.
QStringList photoPickerFilters();
// The name an entry of that kind carries: "Фото.jpg", "Видео.mov", else the file's own name.
QString importedName(PickedKind kind, const QString &source);

// Blocking steps, for a worker.
std::optional<ImportedFile> importPhoto(const QString &source);
std::optional<ImportedFile> importVideo(const QString &source, const ImportProgress &progress);
std::optional<ImportedFile> importFile(const QString &source, const ImportProgress &progress);
// Copies `from` over the existing file `to` in blocks; false (and `to` emptied) when a read or write fails.
bool copyStreamed(const QString &from, const QString &to, const ImportProgress &progress);
// Removes an import's own folder ("chat-import-…" right in the scratch folder)
// once it is empty; any other path is left alone.
void removeImportFolder(const QString &path);
// A video file's length in seconds by libavformat; 0 when it cannot be read.
double videoDuration(const QString &path);

// The import of that kind on a worker; progress reaches the main thread while
// `context` lives, in steps of at least a hundredth.
QCoro::Task<std::optional<ImportedFile>> importOnWorker(PickedKind kind, QString source, QObject *context,
                                                        std::function<void(double)> progress);

} // namespace dunmar::chatmedia
