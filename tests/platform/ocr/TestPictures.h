#pragma once

#include <QImage>
#include <QStringList>

namespace dunmar::test {

// Pictures drawn for the text recognition tests, with the lines drawn on
// them in reading order.
struct DrawnPicture {
    QImage image;
    QStringList lines;
};

// A chat in two columns: the other side's bubbles on the left, one's own on
// the right, each with its time under the text.
DrawnPicture chatPicture(bool dark, QSize size = {1170, 1400}, const QString &family = QStringLiteral("Inter"));
// A page of plain paragraphs.
DrawnPicture documentPicture(QSize size = {1440, 900}, const QString &family = QStringLiteral("DejaVu Sans"));
// The picture as a JPEG whose pixels are stored turned a quarter to the left
// with EXIF orientation 6, so that a reader that applies it sees `upright`.
QByteArray sidewaysJpeg(const QImage &upright);

} // namespace dunmar::test
