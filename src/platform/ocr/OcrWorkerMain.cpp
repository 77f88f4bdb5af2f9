// dunmar-ocr: reads one grey picture on standard input (see WorkerProtocol.h),
// recognises its text with Tesseract and writes the fragments as JSON on
// standard output. The program starts it with one OpenMP thread and limits.
#include "platform/ocr/WorkerProtocol.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace dunmar::ocr;

namespace {

QByteArray readAll(qint64 limit)
{
    QByteArray data;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0)
            return {};
        if (n == 0)
            return data;
        data.append(chunk, n);
        if (data.size() > limit)
            return {};
    }
}

TextFragments recognise(const GreyPicture &picture)
{
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "rus+eng", tesseract::OEM_LSTM_ONLY) != 0)
        return {};
    // Sparse text finds chat bubbles and timestamps that page layout skips.
    // The program has already turned light-on-dark text dark-on-light, so the
    // global threshold holds for every bubble.
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    api.SetVariable("debug_file", "/dev/null");
    api.SetImage(reinterpret_cast<const unsigned char *>(picture.pixels.constData()), picture.width, picture.height, 1,
                 picture.width);
    api.SetSourceResolution(96);
    if (api.Recognize(nullptr) != 0)
        return {};
    TextFragments out;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return out;
    const auto level = tesseract::RIL_TEXTLINE;
    const double w = picture.width, h = picture.height;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!text || !it->BoundingBox(level, &x1, &y1, &x2, &y2))
            continue;
        const QString trimmed = QString::fromUtf8(text.get()).trimmed();
        if (trimmed.isEmpty())
            continue;
        out.append({trimmed, QRectF(x1 / w, (h - y2) / h, (x2 - x1) / w, (y2 - y1) / h)});
    } while (it->Next(level));
    return out;
}

} // namespace

int main()
{
    const auto picture = decodePicture(readAll(maxPicturePixels + 64));
    if (!picture) {
        std::fputs("dunmar-ocr: the picture on standard input is not readable\n", stderr);
        return 2;
    }
    const QByteArray json = encodeFragments(recognise(*picture));
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
