#include "ShotShelf.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace dunmar::bridge {
namespace {
const QString kSeeded = QStringLiteral("shelfSeeded");
const QString kOrigins = QStringLiteral("shelfOrigins");
const QString kRemoved = QStringLiteral("shelfRemoved");
}

ShotShelf::ShotShelf(BridgeSettings *settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    m_time.birth = [](const QString &path) { return QFileInfo(path).birthTime(); };
    m_scanTimer.setSingleShot(true);
    m_scanTimer.setInterval(kScanDelayMs);
    connect(&m_scanTimer, &QTimer::timeout, this, &ShotShelf::scan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_scanTimer.start(); });
}

QString ShotShelf::screenshotsFolder() const
{
    const QString set = m_settings->value(QStringLiteral("screenshotsFolder")).toString();
    if (!set.isEmpty())
        return set.startsWith(QLatin1String("~/")) ? QDir::homePath() + set.mid(1) : set;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Screenshots");
}

QString ShotShelf::shelfFolder() const
{
    const QString folder = m_shelf.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dunmar/PanelShelf")
        : m_shelf;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

bool ShotShelf::isScreenshot(const QString &name)
{
    static const QStringList prefixes {QStringLiteral("Снимок экрана"), QStringLiteral("Screenshot"),
                                       QStringLiteral("Screen Shot"), QStringLiteral("Скриншот")};
    static const QStringList extensions {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("heic")};
    if (name.startsWith(u'.'))
        return false;
    const QString ext = QFileInfo(name).suffix().toLower();
    return extensions.contains(ext)
        && std::any_of(prefixes.begin(), prefixes.end(), [&name](const QString &p) { return name.startsWith(p); });
}

QStringList ShotShelf::listNewestFirst(const QString &folder, bool screenshotsOnly) const
{
    struct Entry { QString path; QDateTime birth; };
    QList<Entry> entries;
    // Regular files only: a link could point anywhere.
    const auto infos = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        if (info.isSymLink() || (screenshotsOnly && !isScreenshot(info.fileName())))
            continue;
        entries.push_back({info.absoluteFilePath(), m_time.birth(info.absoluteFilePath())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (!b.birth.isValid())
            return a.birth.isValid();
        return a.birth.isValid() && a.birth > b.birth;
    });
    QStringList out;
    for (const auto &e : entries)
        out << e.path;
    return out;
}

QStringList ShotShelf::recentScreenshots(int limit) const
{
    return listNewestFirst(screenshotsFolder(), true).mid(0, limit);
}

QVariantMap ShotShelf::origins() const
{
    const QVariantMap map = m_settings->value(kOrigins).toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().typeId() != QMetaType::QString)
            return {};
    return map;
}

bool ShotShelf::shelve(const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    if (m_settings->value(kRemoved).toStringList().contains(name))
        return false;
    const QString copy = shelfFolder() + u'/' + name;
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
        return false;
    if (!QFile::copy(source, copy))
        return false;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVariantMap map = origins();
    map.insert(name, source);
    m_settings->setValue(kOrigins, map);
    prune();
    return true;
}

void ShotShelf::prune()
{
    const QString shelf = shelfFolder();
    QVariantMap map = origins();
    const QStringList files = listNewestFirst(shelf, false);
    const QDateTime now = m_time.now();
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files[i]).fileName();
        // Only copies we made, and only when their age can be told.
        if (!map.contains(name))
            continue;
        const QDateTime birth = m_time.birth(files[i]);
        if (!birth.isValid())
            continue;
        const bool keep = i < kKeep && birth.secsTo(now) <= kMaxAge && QFileInfo::exists(map.value(name).toString());
        if (!keep) {
            QFile::remove(files[i]);
            map.remove(name);
        }
    }
    const QStringList present = QDir(shelf).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (auto it = map.begin(); it != map.end();)
        it = present.contains(it.key()) ? std::next(it) : map.erase(it);
    m_settings->setValue(kOrigins, map);
}

void ShotShelf::setWatching(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (!on) {
        m_scanTimer.stop();
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
        return;
    }
    const QStringList now = recentScreenshots(kKnown);
    m_known = QSet<QString>(now.begin(), now.end());
    if (!m_settings->value(kSeeded).toBool()) {
        m_settings->setValue(kSeeded, true);
        const QStringList seed = now.mid(0, kShown);
        for (auto it = seed.rbegin(); it != seed.rend(); ++it)
            shelve(*it);
    }
    prune();
    m_watcher.addPath(screenshotsFolder());
}

void ShotShelf::scan()
{
    if (!m_watching)
        return;
    const QStringList recent = recentScreenshots(kKnown);
    QStringList fresh;
    for (const QString &path : recent)
        if (!m_known.contains(path))
            fresh << path;
    for (const QString &path : recent)
        m_known.insert(path);
    if (fresh.isEmpty())
        return;
    for (const QString &path : fresh)
        shelve(path);
    reload();
    Q_EMIT newShots();
}

void ShotShelf::reload()
{
    prune();
    // Only the copies the shelf made itself.
    const QVariantMap map = origins();
    QStringList urls;
    for (const QString &path : listNewestFirst(shelfFolder(), false)) {
        if (urls.size() == kShown)
            break;
        if (map.contains(QFileInfo(path).fileName()))
            urls << QUrl::fromLocalFile(path).toString();
    }
    if (urls != m_shots) {
        m_shots = urls;
        Q_EMIT shotsChanged();
    }
}

QString ShotShelf::shelfPathOf(const QString &url) const
{
    const QString path = QUrl(url).toLocalFile();
    const QFileInfo info(path);
    // Only a file directly on the shelf.
    if (path.isEmpty() || info.absolutePath() != QFileInfo(shelfFolder()).absoluteFilePath())
        return {};
    return info.absoluteFilePath();
}

void ShotShelf::remove(const QString &url)
{
    const QString path = shelfPathOf(url);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QVariantMap map = origins();
    if (!map.contains(name))
        return;
    QFile::remove(path);
    map.remove(name);
    m_settings->setValue(kOrigins, map);
    QStringList removed = m_settings->value(kRemoved).toStringList();
    removed << name;
    if (removed.size() > kRemembered)
        removed = removed.mid(removed.size() - kRemembered);
    m_settings->setValue(kRemoved, removed);
    reload();
}

void ShotShelf::toTasks(const QString &url)
{
    const QString path = shelfPathOf(url);
    if (!path.isEmpty())
        Q_EMIT tasks(path);
}

void ShotShelf::open(const QString &url)
{
    const QString path = shelfPathOf(url);
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace dunmar::bridge
