#include "mascot/LayerCache.h"

#include <QList>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace dunmar::layers {

namespace {

// A kept picture: what it shows, at which scale and sub-pixel offset.
struct Key {
    QString content;
    double scale;
    double fx, fy;
    bool operator==(const Key &) const = default;
};

struct Kept {
    Key key;
    QImage picture;
    QRect pixels; // relative to the whole-pixel origin of the painter
};

constexpr qsizetype keptMost = 32;
constexpr qsizetype seenMost = 32;
constexpr int largest = 4096;

struct Store {
    QMutex lock; // figures may paint on the scene graph's render thread
    QList<Kept> kept; // the oldest first
    QList<Key> seen;  // asked for once, not kept yet
};

Store &store()
{
    static Store s;
    return s;
}

QImage pictureOf(const Place &place, const QPainter &p, const std::function<void(QPainter &)> &draw)
{
    QImage picture(place.pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter q(&picture);
    q.setRenderHints(p.renderHints());
    q.setTransform(place.local);
    draw(q);
    return picture;
}

} // namespace

std::optional<Place> placeOnPixels(const QPainter &p, const QRectF &bounds)
{
    const QTransform d = p.deviceTransform();
    if (d.type() > QTransform::TxScale || d.m11() != d.m22() || d.m11() <= 0)
        return std::nullopt;
    const QRect pixels = d.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty() || pixels.width() > largest || pixels.height() > largest)
        return std::nullopt;
    return Place{d * QTransform::fromTranslate(-pixels.left(), -pixels.top()), pixels};
}

void copyToPixels(QPainter &p, QPoint at, const QImage &picture, const QRect &part)
{
    // The world undoes the device's own scale: the copy lands on whole pixels.
    // Unfiltered, as the raster engine copies fastest.
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1;
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(at, picture, part.isNull() ? picture.rect() : part);
    p.restore();
}

bool drawAligned(QPainter &p, const QRectF &bounds, double opacity, const std::function<void(QPainter &)> &draw)
{
    const std::optional<Place> place = placeOnPixels(p, bounds);
    if (!place)
        return false;
    // One picture at a time per thread, drawn and copied at once: its memory
    // and its paint engine serve the next one too.
    thread_local QImage scratch;
    const QSize size = place->pixels.size();
    if (scratch.width() < size.width() || scratch.height() < size.height())
        scratch = QImage(size.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter q(&scratch);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
        q.setCompositionMode(QPainter::CompositionMode_SourceOver);
        q.setRenderHints(p.renderHints());
        q.setTransform(place->local);
        draw(q);
    }
    const double before = p.opacity();
    p.setOpacity(before * opacity);
    copyToPixels(p, place->pixels.topLeft(), scratch, QRect(QPoint(0, 0), size));
    p.setOpacity(before);
    return true;
}

namespace {

// The kept picture of `content` at the painter's place, made by `draw` when
// it has none; kept from the second time it is asked for. Its pixels are
// relative to the painter's whole-pixel origin. Called under the store's lock.
struct Picture {
    QImage picture;
    QRect pixels;
};
Picture keptPicture(Store &s, const QPainter &p, const Place &place, const QString &content,
                    const std::function<void(QPainter &)> &draw)
{
    const QTransform d = p.deviceTransform();
    const double ox = std::floor(d.dx()), oy = std::floor(d.dy());
    const Key key{content, d.m11(), d.dx() - ox, d.dy() - oy};
    const QPoint origin{int(ox), int(oy)};
    const auto found = std::find_if(s.kept.cbegin(), s.kept.cend(), [&](const Kept &k) { return k.key == key; });
    if (found != s.kept.cend())
        return {found->picture, found->pixels.translated(origin)};
    const Picture made{pictureOf(place, p, draw), place.pixels};
    if (s.seen.removeOne(key)) {
        if (s.kept.size() >= keptMost)
            s.kept.removeFirst();
        s.kept.append({key, made.picture, place.pixels.translated(-origin)});
    } else {
        if (s.seen.size() >= seenMost)
            s.seen.removeFirst();
        s.seen.append(key);
    }
    return made;
}

} // namespace

bool drawKept(QPainter &p, const QString &content, const QRectF &bounds, const std::function<void(QPainter &)> &draw)
{
    const std::optional<Place> place = placeOnPixels(p, bounds);
    if (!place)
        return false;
    Store &s = store();
    QMutexLocker locker(&s.lock);
    // Drawn the same way whether kept or not, so that both give the same pixels.
    const Picture kept = keptPicture(s, p, *place, content, draw);
    copyToPixels(p, kept.pixels.topLeft(), kept.picture);
    return true;
}

bool drawKeptGrown(QPainter &p, const QString &content, const QRectF &bounds, double scale, double opacity,
                   const std::function<void(QPainter &)> &draw)
{
    const std::optional<Place> place = placeOnPixels(p, bounds);
    if (!place || !(scale > 0))
        return false;
    Store &s = store();
    QMutexLocker locker(&s.lock);
    const Picture kept = keptPicture(s, p, *place, content, draw);
    // Grown about the painter's origin, on the device's pixels.
    const QPointF o = p.deviceTransform().map(QPointF(0, 0));
    const QRectF target(o + (QPointF(kept.pixels.topLeft()) - o) * scale, QSizeF(kept.pixels.size()) * scale);
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1;
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(target, kept.picture);
    p.restore();
    return true;
}

int keptCount()
{
    QMutexLocker locker(&store().lock);
    return int(store().kept.size());
}

void clearKept()
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    s.kept.clear();
    s.seen.clear();
}

} // namespace dunmar::layers
