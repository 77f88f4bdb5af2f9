#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace dunmar {

class SettingsSuite;

// The variants of the on-device model, in their fixed order.
// Qwen14 and Qwen30 keep their first settings values "mac14" and "mac30" (also
// in the keys of their downloads: "liteFiles-mac14", …).
enum class LiteVariant { Yandex, Compact, Qwen8, Qwen14, Qwen30 };

struct LiteVariantInfo {
    LiteVariant variant;
    const char *raw;        // "yandex", … : the settings value
    const char *repository; // on the model hub; also its folder
    const char *title;
    const char *size;
    const char *subtitle;
    bool localisedTitle;
    int minMemoryGiB;
    qint64 needBytes;
};

// The catalogue of the on-device model: the table, the choice of a variant,
// what counts as downloaded, and how much room a download needs.
namespace lite {

const LiteVariantInfo &info(LiteVariant variant);
QList<LiteVariant> allVariants();
QString rawValue(LiteVariant variant);
std::optional<LiteVariant> fromRaw(const QString &raw);
QString repository(LiteVariant variant);
QString title(LiteVariant variant);     // localised where it should be
QString sizeText(LiteVariant variant);
QString subtitle(LiteVariant variant);

QList<LiteVariant> offered(bool english);

// "<support>/lite" and "<lite root>/models/<owner>/<name>"; nothing is created.
QString root();
QString folder(LiteVariant variant);

// The machine's memory in GiB: MemTotal of /proc/meminfo, 0 when unreadable.
double physicalMemoryGiB();
double parseMemTotalGiB(const QByteArray &meminfo);
bool fits(LiteVariant variant, double memoryGiB);

LiteVariant defaultVariant(bool english, double memoryGiB);
// "liteVariant" when it names an offered variant, else the default.
LiteVariant restoreVariant(const SettingsSuite &settings, bool english, double memoryGiB);

QString completeKey(LiteVariant variant); // "liteComplete-<raw>"
QString filesKey(LiteVariant variant);    // "liteFiles-<raw>"
inline constexpr const char *kVariantKey = "liteVariant";
inline constexpr const char *kPendingKey = "litePending";
inline constexpr const char *kHostKey = "liteHost";

// Every file of "liteFiles-<raw>" at its recorded size; false for no list.
bool filesComplete(LiteVariant variant, const SettingsSuite &settings);
// Marked complete, "config.json" in place, and filesComplete.
bool isDownloaded(LiteVariant variant, const SettingsSuite &settings);

qint64 bytesOnDisk(LiteVariant variant);
qint64 freeSpace(); // of the home folder's volume; 0 when unreadable

// The failure text of the space check, or none when the download may start:
// needBytes less what is on disk must be strictly less than the free space.
std::optional<QString> spaceCheckFailure(LiteVariant variant, qint64 onDisk, qint64 free, bool english);
// "%.1f ГБ" of decimal gigabytes, with a decimal comma unless English.
QString gigabytes(qint64 bytes, bool english);

} // namespace lite
} // namespace dunmar
