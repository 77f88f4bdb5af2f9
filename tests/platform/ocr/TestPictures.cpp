#include "TestPictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace dunmar::test {

namespace {

struct Bubble {
    bool own;
    QString text;
    QString time;
};

const QList<Bubble> chat = {
    {false, QStringLiteral("Привет! Пришли отчёт до пятницы"), QStringLiteral("10:42")},
    {true, QStringLiteral("Хорошо, сделаю завтра"), QStringLiteral("10:44")},
    {false, QStringLiteral("Send the invoice on Monday"), QStringLiteral("10:45")},
    {true, QStringLiteral("Договор отправлю Ивану"), QStringLiteral("11:02")},
};

} // namespace

DrawnPicture chatPicture(bool dark, QSize size, const QString &family)
{
    DrawnPicture out{QImage(size, QImage::Format_RGB32), {}};
    out.image.fill(dark ? QColor(0x00, 0x00, 0x00) : QColor(0xff, 0xff, 0xff));
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont text(family);
    text.setPixelSize(size.width() / 26);
    QFont small(family);
    small.setPixelSize(size.width() / 42);
    const QFontMetrics tm(text), sm(small);
    const int margin = size.width() / 24, pad = size.width() / 40;
    int y = size.height() / 12;
    for (const Bubble &b : chat) {
        const int w = tm.horizontalAdvance(b.text) + 2 * pad;
        const int h = tm.height() + sm.height() + 2 * pad;
        const int x = b.own ? size.width() - margin - w : margin;
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), pad, pad);
        const QColor fill = b.own ? QColor(0x0a, 0x84, 0xff) : (dark ? QColor(0x26, 0x26, 0x29) : QColor(0xe5, 0xe5, 0xea));
        const QColor ink = b.own || dark ? QColor(Qt::white) : QColor(Qt::black);
        p.fillPath(path, fill);
        p.setPen(ink);
        p.setFont(text);
        p.drawText(x + pad, y + pad + tm.ascent(), b.text);
        p.setFont(small);
        p.drawText(x + w - pad - sm.horizontalAdvance(b.time), y + pad + tm.height() + sm.ascent(), b.time);
        out.lines << b.text << b.time;
        y += h + size.height() / 16;
    }
    return out;
}

DrawnPicture documentPicture(QSize size, const QString &family)
{
    DrawnPicture out{QImage(size, QImage::Format_RGB32), {}};
    out.image.fill(Qt::white);
    out.lines = {QStringLiteral("Протокол встречи от 12 мая"),
                 QStringLiteral("Решили перенести запуск на июнь."),
                 QStringLiteral("Марина готовит смету к среде."),
                 QStringLiteral("The contract goes to legal review."),
                 QStringLiteral("Следующая встреча в четверг в 15:00.")};
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(family);
    font.setPixelSize(size.height() / 30);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics m(font);
    int y = size.height() / 8;
    for (const QString &line : out.lines) {
        p.drawText(size.width() / 12, y, line);
        y += m.height() * 2;
    }
    return out;
}

QByteArray sidewaysJpeg(const QImage &upright)
{
    // Orientation 6 means "turn a quarter to the right to view": store it turned left.
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 92);
    // APP1 with a big-endian TIFF block holding one entry: Orientation (0x0112) = 6.
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2)
        + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = payload.size() + 2;
    QByteArray app1 = QByteArray("\xff\xe1", 2);
    app1.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace dunmar::test
