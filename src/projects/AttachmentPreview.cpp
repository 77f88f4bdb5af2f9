#include "projects/AttachmentPreview.h"

#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace dunmar {

using namespace Qt::StringLiterals;

AttachmentPreview::AttachmentPreview(QObject *parent) : QObject(parent) {}

AttachmentPreview::~AttachmentPreview() = default;

QString AttachmentPreview::kind() const
{
    if (m_busy || !m_message.isEmpty())
        return {};
    if (!m_image.isEmpty())
        return u"image"_s;
    return m_kind == Kind::Text ? u"text"_s : QString();
}

AttachmentPreview::Kind AttachmentPreview::kindOf(const QString &name)
{
    const QString ext = QFileInfo(name).suffix().toLower();
    static const QStringList pictures{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s, u"webp"_s};
    static const QStringList texts{u"txt"_s, u"md"_s, u"csv"_s, u"log"_s, u"json"_s};
    if (pictures.contains(ext))
        return Kind::Image;
    if (ext == "pdf"_L1)
        return Kind::Pdf;
    if (texts.contains(ext))
        return Kind::Text;
    return Kind::Other;
}

std::optional<QString> AttachmentPreview::previewText(const QByteArray &bytes, bool cut)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    QByteArray body = bytes;
    // A cut may split the last character: up to three bytes of it go.
    if (cut)
        for (int drop = 0; drop < 4 && !body.isEmpty(); ++drop) {
            QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = probe.decode(body);
            if (!probe.hasError())
                return text;
            body.chop(1);
        }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString AttachmentPreview::pictureProblem(const QString &path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return uiText("Картинка не открылась — файл повреждён");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return uiText("Картинка не открылась — файл повреждён");
    if (qint64(size.width()) * size.height() > maxPicturePixels)
        return uiText("Картинка слишком большая для просмотра");
    return {};
}

void AttachmentPreview::reset()
{
    ++m_run;
    m_busy = false;
    m_image.clear();
    m_text.clear();
    m_message.clear();
    m_scratch.reset();
}

void AttachmentPreview::fail(const QString &message)
{
    m_busy = false;
    m_image.clear();
    m_message = message;
    Q_EMIT changed();
}

bool AttachmentPreview::show(const QString &path, const QString &name)
{
    const Kind kind = kindOf(name);
    if (kind == Kind::Other)
        return false;
    reset();
    m_kind = kind;
    m_title = name;
    m_shown = true;
    switch (kind) {
    case Kind::Image:
        m_message = pictureProblem(path);
        if (m_message.isEmpty())
            m_image = QUrl::fromLocalFile(path);
        break;
    case Kind::Text: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_message = uiText("Файл не открылся");
            break;
        }
        const QByteArray bytes = file.read(maxTextBytes);
        const bool cut = file.size() > maxTextBytes;
        const std::optional<QString> text = previewText(bytes, cut);
        if (!text)
            m_message = uiText("Это не текст — просмотр недоступен");
        else
            m_text = cut ? *text + u"\n…"_s : *text;
        break;
    }
    case Kind::Pdf:
        showPdf(path);
        break;
    case Kind::Other:
        break;
    }
    Q_EMIT changed();
    return true;
}

// pdftoppm draws the first page from a private copy, so the name and place
// of the attached file never reach its arguments.
void AttachmentPreview::showPdf(const QString &path)
{
    Paths::ensureDir(Paths::scratchDir(), true);
    m_scratch = std::make_unique<QTemporaryDir>(QDir(Paths::scratchDir()).filePath(u"preview-XXXXXX"_s));
    const QString copy = m_scratch->filePath(u"file.pdf"_s);
    if (!m_scratch->isValid() || !QFile::copy(path, copy)) {
        m_message = uiText("Файл не открылся");
        return;
    }
    const QString page = m_scratch->filePath(u"page"_s);
    m_busy = true;
    const int run = m_run;
    QPointer<AttachmentPreview> self(this);
    // A file that keeps it drawing is given up after half a minute.
    ProcessRunner::shared()->run(u"timeout"_s,
                                 {u"30"_s, u"pdftoppm"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-scale-to"_s, u"1400"_s,
                                  u"-png"_s, u"-singlefile"_s, copy, page},
                                 [self, run, page](int status) {
                                     if (!self || self->m_run != run)
                                         return;
                                     const QString png = page + u".png"_s;
                                     if (status != 0 || !QFileInfo(png).isFile()) {
                                         platform::log(u"просмотр: PDF не нарисовался, код %1"_s.arg(status));
                                         self->fail(uiText("PDF не открылся — файл повреждён"));
                                         return;
                                     }
                                     self->m_busy = false;
                                     self->m_image = QUrl::fromLocalFile(png);
                                     Q_EMIT self->changed();
                                 });
}

void AttachmentPreview::pictureFailed()
{
    if (m_shown && !m_image.isEmpty())
        fail(uiText("Картинка не открылась — файл повреждён"));
}

void AttachmentPreview::close()
{
    if (!m_shown)
        return;
    reset();
    m_shown = false;
    m_title.clear();
    Q_EMIT changed();
}

} // namespace dunmar
