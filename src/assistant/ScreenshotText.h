#pragma once

#include "platform/ocr/TextFragment.h"
#include "platform/ocr/TextRecognition.h"

#include <QFuture>
#include <QImage>
#include <QImageIOHandler>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar::screenshot {

// One recognised fragment: trimmed, never empty; its box normalised with the
// origin at the lower left.
using Piece = ocr::TextFragment;

// The picture's own pixels as a bitmap, never scaled; none for an empty image.
std::optional<QImage> bitmap(const QImage &image);

// The orientation a decoder reports → the recogniser's (EXIF 1–8); any other value is up (1).
int recognizerOrientation(QImageIOHandler::Transformations orientation);

// Lines in reading order: top to bottom, each left to right, pieces joined with one blank.
QStringList assembleLines(const QList<Piece> &pieces);

// The picture's text lines, recognised off the main thread; a failure or a
// picture without text gives an empty list. Setting `cancelled` stops the
// worker; the future then gives an empty list.
QFuture<QStringList> recognizeText(const QImage &bitmap, int orientation,
                                   std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false),
                                   const ocr::RecognitionOptions &options = {});

} // namespace dunmar::screenshot
