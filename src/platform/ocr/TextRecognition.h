#pragma once

#include "platform/ocr/TextFragment.h"

#include <QImage>
#include <QString>

#include <atomic>

namespace dunmar::ocr {

// Reads the text of a picture on this computer. Recognition runs in the
// worker program dunmar-ocr with one OpenMP thread (Debian's Tesseract is
// slower with more) under memory and time limits, so a cancelled or runaway
// run really ends.
struct RecognitionOptions {
    QString worker = defaultWorker();
    int seconds = 30;                                 // wall and CPU time of one run
    qint64 memoryBytes = qint64(2) * 1024 * 1024 * 1024; // address space of the worker

    // <program folder>/../lib/dunmar/dunmar-ocr
    static QString defaultWorker();
};

// The picture as the worker reads it: 8-bit grey, turned upright by its EXIF
// orientation (1–8; other values count as 1), and inverted when it is mostly
// dark, so light text on a dark chat reads as dark text on light.
QImage preparePicture(const QImage &picture, int orientation);

// Blocks until the worker answers, fails, runs out of time or `cancelled`
// turns true; every failure gives an empty list. For a thread of its own.
TextFragments recognise(const QImage &picture, int orientation, const RecognitionOptions &options,
                        const std::atomic_bool &cancelled);

} // namespace dunmar::ocr
