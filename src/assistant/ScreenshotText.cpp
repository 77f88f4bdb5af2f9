#include "assistant/ScreenshotText.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace dunmar::screenshot {

std::optional<QImage> bitmap(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    return image;
}

int recognizerOrientation(QImageIOHandler::Transformations orientation)
{
    using T = QImageIOHandler::Transformation;
    switch (int(orientation)) {
    case T::TransformationNone: return 1;
    case T::TransformationMirror: return 2;
    case T::TransformationRotate180: return 3;
    case T::TransformationFlip: return 4;
    case T::TransformationFlipAndRotate90: return 5;
    case T::TransformationRotate90: return 6;
    case T::TransformationMirrorAndRotate90: return 7;
    case T::TransformationRotate270: return 8;
    default: return 1;
    }
}

QStringList assembleLines(const QList<Piece> &pieces)
{
    QList<Piece> sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Piece &a, const Piece &b) { return a.box.center().y() > b.box.center().y(); });
    QList<QList<Piece>> lines;
    for (const Piece &piece : sorted) {
        if (!lines.isEmpty()) {
            const Piece &first = lines.last().first();
            const double apart = std::abs(first.box.center().y() - piece.box.center().y());
            if (apart < std::min(first.box.height(), piece.box.height()) / 2) {
                lines.last().append(piece);
                continue;
            }
        }
        lines.append({piece});
    }
    QStringList out;
    out.reserve(lines.size());
    for (QList<Piece> &line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const Piece &a, const Piece &b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const Piece &piece : line)
            texts.append(piece.text);
        out.append(texts.join(QLatin1Char(' ')));
    }
    return out;
}

QFuture<QStringList> recognizeText(const QImage &bitmap, int orientation, std::shared_ptr<std::atomic_bool> cancelled,
                                   const ocr::RecognitionOptions &options)
{
    return QtConcurrent::run([bitmap, orientation, cancelled, options] {
        return assembleLines(ocr::recognise(bitmap, orientation, options, *cancelled));
    });
}

} // namespace dunmar::screenshot
