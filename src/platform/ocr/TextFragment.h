#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace dunmar::ocr {

// One recognised stretch of text. The box is normalised to the picture
// (0 to 1 on both axes) with its origin at the lower left, so a larger
// vertical middle means higher on the picture.
struct TextFragment {
    QString text;
    QRectF box;
    friend bool operator==(const TextFragment &, const TextFragment &) = default;
};

using TextFragments = QList<TextFragment>;

} // namespace dunmar::ocr
