#include "mascot/PetBody.h"

#include "mascot/MascotShapes.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace dunmar::body {

namespace {

struct FormInfo {
    double w, h, drop;
};
constexpr FormInfo forms[] = {
    {86, 44, 0}, {64, 64, 0}, {58, 58, 0}, {46, 66, -6}, {78, 56, 0}, {58, 58, 0}, {64, 64, 2},
    {74, 64, 8}, {66, 60, 0}, {66, 66, 0}, {58, 66, -4}, {84, 56, 4}, {66, 66, 0},
};

QHash<QString, QImage> &glowCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// Items may paint on the scene graph's render thread.
QMutex &glowCacheLock()
{
    static QMutex lock;
    return lock;
}

// sum / window for sums of up to 255 × window, as a multiplication: exact
// while sum < 2^24 / window, which holds when window < 256.
struct BoxMean {
    explicit BoxMean(int window) : window(window), inverse(((1u << 24) + quint32(window) - 1) / quint32(window)) {}
    uchar operator()(int sum) const { return uchar(window < 256 ? (quint32(sum) * inverse) >> 24 : quint32(sum / window)); }
    int window;
    quint32 inverse;
};

// One box pass over `count` bytes spaced `step` apart, in place.
void boxLine(uchar *line, int count, qsizetype step, int radius, std::vector<uchar> &buf)
{
    buf.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        buf[size_t(i)] = line[i * step];
    const BoxMean mean(2 * radius + 1);
    int sum = 0;
    for (int i = 0; i < radius && i < count; ++i)
        sum += buf[size_t(i)];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += buf[size_t(i + radius)];
        line[i * step] = mean(sum);
        if (i - radius >= 0)
            sum -= buf[size_t(i - radius)];
    }
}

// One vertical box pass, row by row: every byte of a row is its own column,
// whatever the channels, and the rows are read and written whole.
void boxColumns(QImage &img, int radius)
{
    const int h = img.height();
    const qsizetype rowBytes = qsizetype(img.width()) * (img.format() == QImage::Format_Alpha8 ? 1 : 4);
    const qsizetype stride = img.bytesPerLine();
    uchar *bits = img.bits();
    const std::vector<uchar> source(bits, bits + stride * h);
    std::vector<int> sum(size_t(rowBytes), 0);
    auto add = [&](int y, int sign) {
        const uchar *row = source.data() + y * stride;
        for (qsizetype i = 0; i < rowBytes; ++i)
            sum[size_t(i)] += sign * row[i];
    };
    const BoxMean mean(2 * radius + 1);
    for (int y = 0; y < radius && y < h; ++y)
        add(y, 1);
    for (int y = 0; y < h; ++y) {
        if (y + radius < h)
            add(y + radius, 1);
        uchar *out = bits + y * stride;
        for (qsizetype i = 0; i < rowBytes; ++i)
            out[i] = mean(sum[size_t(i)]);
        if (y - radius >= 0)
            add(y - radius, -1);
    }
}

// Box passes over every channel of the image (premultiplied ARGB or alpha only).
void boxPass(QImage &img, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    if (!horizontal) {
        boxColumns(img, radius);
        return;
    }
    std::vector<uchar> buf;
    const int channels = img.format() == QImage::Format_Alpha8 ? 1 : 4;
    uchar *bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < img.height(); ++y)
            boxLine(bits + y * stride + c, img.width(), channels, radius, buf);
}

} // namespace

QSizeF bodySize(PetConfig::Form form)
{
    const FormInfo &f = forms[size_t(form)];
    return {f.w, f.h};
}

double faceDrop(PetConfig::Form form)
{
    return forms[size_t(form)].drop;
}

PetPath shape(PetConfig::Form form, const QRectF &r, double s)
{
    using F = PetConfig::Form;
    PetPath p;
    switch (form) {
    case F::Capsule:
    case F::Pill:
        p.addRoundedRect(r, std::min(r.width(), r.height()) / 2);
        return p;
    case F::Round:
        p.addEllipse(r);
        return p;
    case F::Square:
        p.addRoundedRect(r, 16 * s);
        return p;
    case F::Screen:
        p.addRoundedRect(r, 14 * s);
        return p;
    case F::Chip:
        p.addRoundedRect(r, 8 * s);
        return p;
    case F::Star: return shapes::star(r, 5, 0.56);
    case F::Triangle: return shapes::polygon(r, 3, 0.16, 0);
    case F::Hexagon: return shapes::polygon(r, 6, 0.1, 30);
    case F::Diamond: return shapes::polygon(r, 4, 0.12, 0);
    case F::Shield: return shapes::shield(r);
    case F::Cloud: return shapes::cloud(r);
    case F::Flower: return shapes::flower(r, 6);
    }
    return p;
}

namespace {

// The radius of each of the blur's three box passes: together they come close
// to a Gaussian of sigma = radius / 2.
int boxRadius(double radiusPixels)
{
    const double sigma = std::max(0.0, radiusPixels / 2);
    if (sigma <= 0)
        return 0;
    return int(std::round(std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2);
}

// The smallest rectangle that holds every byte of an alpha mask above zero.
// Most rows of a figure's masks are empty: they are passed over whole.
QRect inkBounds(const QImage &mask)
{
    const int w = mask.width();
    const std::vector<uchar> empty(size_t(std::max(w, 0)), 0);
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        if (w <= 0 || std::memcmp(row, empty.data(), size_t(w)) == 0)
            continue;
        int first = 0;
        while (row[first] == 0)
            ++first;
        int last = w - 1;
        while (row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void blurImage(QImage &image, double radiusPixels)
{
    const int box = boxRadius(radiusPixels);
    if (box <= 0)
        return;
    for (int i = 0; i < 3; ++i) {
        boxPass(image, box, true);
        boxPass(image, box, false);
    }
}

QImage glowImage(PetConfig::Form form, const QColor &color, double size)
{
    if (!std::isfinite(size) || size <= 0)
        return {};
    const long whole = std::lround(size);
    const QString key = rawName(form) + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|')
                        + QString::number(whole);
    QMutexLocker locker(&glowCacheLock());
    auto &cache = glowCache();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    const double s = size / 100;
    const QSizeF body = bodySize(form);
    const QSizeF frame((body.width() + 60) * s, (body.height() + 60) * s);
    const int scale = 2;
    QImage img(QSize(int(std::ceil(frame.width() * scale)), int(std::ceil(frame.height() * scale))),
               QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF rect(30 * s, 30 * s, body.width() * s, body.height() * s);
        QPainterPath path = shape(form, rect, s).toPainterPath();
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, color);
    }
    blurImage(img, 2 * 10 * s * scale); // a full-strength blur: sigma of the radius
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, img);
    return img;
}

int glowCacheCount()
{
    QMutexLocker locker(&glowCacheLock());
    return int(glowCache().size());
}


namespace {
struct MaskGlow {
    size_t hash; // of the coverage, to pass over most others at once
    QImage coverage;
    double radius;
    QRgb tint;
    QImage glow;
};
constexpr qsizetype maskGlowCacheSize = 48;

QList<MaskGlow> &maskGlowCache()
{
    static QList<MaskGlow> cache;
    return cache;
}
} // namespace

QImage maskGlow(const QImage &coverage, double radiusPixels, QRgb tint)
{
    const size_t hash = qHashBits(coverage.constBits(), size_t(coverage.sizeInBytes()));
    QMutexLocker locker(&glowCacheLock());
    auto &cache = maskGlowCache();
    for (const MaskGlow &m : std::as_const(cache))
        if (m.hash == hash && m.tint == tint && m.radius == radiusPixels && m.coverage == coverage)
            return m.glow;

    // The three passes spread the ink by three box radii each way, and no
    // further: only that much around it is blurred, the rest stays empty.
    QImage glow(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    glow.fill(0);
    const int spread = 3 * boxRadius(radiusPixels);
    const QRect part = inkBounds(coverage).adjusted(-spread, -spread, spread, spread) & coverage.rect();
    if (!part.isEmpty()) {
        QImage blurred = coverage.copy(part);
        blurImage(blurred, radiusPixels);
        for (int y = 0; y < part.height(); ++y) {
            const uchar *a = blurred.constScanLine(y);
            auto *out = reinterpret_cast<QRgb *>(glow.scanLine(part.top() + y)) + part.left();
            for (int x = 0; x < part.width(); ++x) {
                const int k = a[x] * qAlpha(tint) / 255;
                out[x] = qRgba(qRed(tint) * k / 255, qGreen(tint) * k / 255, qBlue(tint) * k / 255, k);
            }
        }
    }
    if (cache.size() >= maskGlowCacheSize)
        cache.removeFirst(); // the oldest
    cache.append({hash, coverage, radiusPixels, tint, glow});
    return glow;
}

int maskGlowCacheCount()
{
    QMutexLocker locker(&glowCacheLock());
    return int(maskGlowCache().size());
}

void clearGlowCache()
{
    QMutexLocker locker(&glowCacheLock());
    glowCache().clear();
    maskGlowCache().clear();
}

PanelOutline panelOutline(PetConfig::Form form)
{
    const QSizeF b = bodySize(form);
    const double W = b.width(), H = b.height();
    const PetPath path = shape(form, QRectF(0, 0, W, H), 1);
    PanelOutline out;
    for (const PetPath::Element &e : path.elements()) {
        const double x = e.to.x() / W, y = e.to.y() / H;
        switch (e.kind) {
        case PetPath::Kind::Move: out.path.append(QVariant(QVariantList{0, x, y})); break;
        case PetPath::Kind::Line: out.path.append(QVariant(QVariantList{1, x, y})); break;
        case PetPath::Kind::Quad:
            out.path.append(QVariant(QVariantList{2, x, y, e.c1.x() / W, e.c1.y() / H}));
            break;
        case PetPath::Kind::Cubic:
            out.path.append(
                QVariant(QVariantList{3, x, y, e.c1.x() / W, e.c1.y() / H, e.c2.x() / W, e.c2.y() / H}));
            break;
        case PetPath::Kind::Close: out.path.append(QVariant(QVariantList{4})); break;
        }
    }
    out.aspect = W / H;
    out.eyeY = faceDrop(form) / H;
    return out;
}

} // namespace dunmar::body
