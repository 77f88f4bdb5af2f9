#include "llm/LiteCatalogue.h"

#include "kit/UiText.h"
#include "platform/JsonNumber.h"
#include "platform/Paths.h"
#include "platform/hub/ModelHub.h"
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <array>

namespace dunmar::lite {

namespace {

// clang-format off
const std::array<LiteVariantInfo, 5> kTable{{
    {LiteVariant::Yandex, "yandex", "Vikhrmodels/Vikhr-YandexGPT-5-Lite-8B-it_MLX-4bit", "YandexGPT 5 Lite", "4,5 ГБ",
     "8 млрд параметров, лучше всего по-русски. Компьютер от 8 ГБ памяти", false, 11, 5347500000},
    {LiteVariant::Compact, "compact", "mlx-community/Qwen3-1.7B-4bit", "Компактная", "1 ГБ",
     "1,7 млрд параметров, работает на любом компьютере", true, 5, 1150000000},
    {LiteVariant::Qwen8, "qwen8", "mlx-community/Qwen3-8B-4bit", "Qwen3 8B", "4,6 ГБ",
     "8 млрд параметров, лучше всего по-английски. Компьютер от 8 ГБ памяти", false, 11, 5313000000},
    {LiteVariant::Qwen14, "mac14", "mlx-community/Qwen3-14B-4bit", "Дунмар · 14B", "8,3 ГБ",
     "14 млрд параметров — точнее разбирает совещания и понимает с полуслова. Компьютер от 16 ГБ памяти", true, 15, 9568000000},
    {LiteVariant::Qwen30, "mac30", "mlx-community/Qwen3-30B-A3B-4bit", "Дунмар · 30B", "17,2 ГБ",
     "30 млрд параметров, самая сильная и при этом быстрая. Компьютер от 32 ГБ памяти", true, 31, 19768500000},
}};
// clang-format on

} // namespace

const LiteVariantInfo &info(LiteVariant variant)
{
    return kTable[size_t(variant)];
}

QList<LiteVariant> allVariants()
{
    return {LiteVariant::Yandex, LiteVariant::Compact, LiteVariant::Qwen8, LiteVariant::Qwen14, LiteVariant::Qwen30};
}

QString rawValue(LiteVariant variant)
{
    return QString::fromLatin1(info(variant).raw);
}

std::optional<LiteVariant> fromRaw(const QString &raw)
{
    for (const auto &row : kTable)
        if (raw == QLatin1String(row.raw))
            return row.variant;
    return std::nullopt;
}

QString repository(LiteVariant variant)
{
    return QString::fromLatin1(info(variant).repository);
}

QString title(LiteVariant variant)
{
    const auto &row = info(variant);
    return row.localisedTitle ? uiText(row.title) : QString::fromUtf8(row.title);
}

QString sizeText(LiteVariant variant)
{
    return uiText(info(variant).size);
}

QString subtitle(LiteVariant variant)
{
    return uiText(info(variant).subtitle);
}

QList<LiteVariant> offered(bool english)
{
    if (english)
        return {LiteVariant::Qwen14, LiteVariant::Qwen30};
    return {LiteVariant::Qwen14, LiteVariant::Qwen30, LiteVariant::Yandex};
}

QString root()
{
    return Paths::supportDir() + QLatin1String("/lite");
}

QString folder(LiteVariant variant)
{
    return root() + QLatin1String("/models/") + repository(variant);
}

double parseMemTotalGiB(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qint64 kib = parts.value(0).toLongLong(&ok);
        if (!ok || kib <= 0 || (parts.size() > 1 && parts.at(1) != "kB"))
            return 0;
        return double(kib) * 1024.0 / double(qint64(1) << 30);
    }
    return 0;
}

double physicalMemoryGiB()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return parseMemTotalGiB(file.read(64 * 1024));
}

bool fits(LiteVariant variant, double memoryGiB)
{
    return double(info(variant).minMemoryGiB) <= memoryGiB;
}

LiteVariant defaultVariant(bool english, double memoryGiB)
{
    if (english)
        return LiteVariant::Qwen14;
    if (memoryGiB >= 31)
        return LiteVariant::Qwen30;
    if (memoryGiB >= 15)
        return LiteVariant::Qwen14;
    return LiteVariant::Yandex;
}

LiteVariant restoreVariant(const SettingsSuite &settings, bool english, double memoryGiB)
{
    if (const auto raw = settings.stringValue(QLatin1String(kVariantKey)))
        if (const auto variant = fromRaw(*raw); variant && offered(english).contains(*variant))
            return *variant;
    return defaultVariant(english, memoryGiB);
}

QString completeKey(LiteVariant variant)
{
    return QLatin1String("liteComplete-") + rawValue(variant);
}

QString filesKey(LiteVariant variant)
{
    return QLatin1String("liteFiles-") + rawValue(variant);
}

bool filesComplete(LiteVariant variant, const SettingsSuite &settings)
{
    const auto files = settings.mapValue(filesKey(variant));
    if (!files || files->isEmpty())
        return false;
    for (auto it = files->begin(); it != files->end(); ++it) {
        const QVariant &size = it.value();
        const std::optional<qint64> bytes = size.typeId() == QMetaType::LongLong || size.typeId() == QMetaType::Int
            ? std::optional(size.toLongLong())
            : size.typeId() == QMetaType::Double ? json::toInteger(size.toDouble(), 0, json::maxExactInteger)
                                                 : std::nullopt;
        if (!bytes)
            return false;
        const QString path = hub::destinationPath(folder(variant), it.key());
        if (path.isEmpty())
            return false;
        const QFileInfo file(path);
        if (!file.isFile() || file.size() != *bytes)
            return false;
    }
    return true;
}

bool isDownloaded(LiteVariant variant, const SettingsSuite &settings)
{
    return settings.boolValue(completeKey(variant)).value_or(false)
        && QFileInfo(folder(variant) + QLatin1String("/config.json")).isFile() && filesComplete(variant, settings);
}

qint64 bytesOnDisk(LiteVariant variant)
{
    qint64 sum = 0;
    QDirIterator it(folder(variant), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo file = it.fileInfo();
        if (!file.isSymLink())
            sum += file.size();
    }
    return sum;
}

qint64 freeSpace()
{
    const QStorageInfo storage(QDir::homePath());
    return storage.isValid() ? std::max<qint64>(0, storage.bytesAvailable()) : 0;
}

QString gigabytes(qint64 bytes, bool english)
{
    QString text = QString::asprintf("%.1f", double(bytes) / 1e9);
    if (!english)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return uiText("%1 ГБ").arg(text);
}

std::optional<QString> spaceCheckFailure(LiteVariant variant, qint64 onDisk, qint64 free, bool english)
{
    const qint64 need = info(variant).needBytes - onDisk;
    if (need < free)
        return std::nullopt;
    return uiText("Не хватает места: нужно ") + gigabytes(need, english) + uiText(", свободно ")
        + gigabytes(free, english);
}

} // namespace dunmar::lite
