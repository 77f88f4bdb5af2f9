#pragma once

#include "platform/ocr/TextFragment.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace dunmar::ocr {

// What the recognition worker reads on its standard input: a header
// "DOCR1 <width> <height>\n" and then width × height bytes of 8-bit grey,
// row by row, top row first.
struct GreyPicture {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

inline constexpr qint64 maxPicturePixels = 50'000'000;

QByteArray encodePicture(const GreyPicture &picture);
// None for a wrong header, sizes out of range or a pixel count that does not match.
std::optional<GreyPicture> decodePicture(QByteArrayView bytes);

// What the worker writes back: {"fragments":[{"text":…,"box":[x,y,w,h]}…]}.
QByteArray encodeFragments(const TextFragments &fragments);
// Keeps each fragment whose text is not blank once trimmed and whose box is
// finite and inside the unit square; anything else in the answer is skipped.
TextFragments decodeFragments(QByteArrayView json);

} // namespace dunmar::ocr
