#include "chatmedia/ChatAttachModel.h"

#include "kit/Formatters.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

#include <algorithm>

namespace dunmar::chatmedia {

namespace {

constexpr double photoWidth = 220;

// The start of a text file, or none when its bytes are not UTF-8 text.
std::optional<QString> readPreviewText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(ChatAttachModel::maxPreviewTextBytes + 1);
    const bool cut = bytes.size() > ChatAttachModel::maxPreviewTextBytes;
    if (cut) {
        bytes.truncate(ChatAttachModel::maxPreviewTextBytes);
        // Never end inside a character.
        qsizetype end = bytes.size();
        while (end > 0 && (uchar(bytes[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(bytes[end - 1]) >= 0xC0)
            --end;
        bytes.truncate(end);
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (cut)
        text += QStringLiteral("\n…");
    return text;
}

} // namespace

QVariant attachmentValue(const std::optional<cloud::Attach> &attach)
{
    return attach ? QVariant::fromValue(*attach) : QVariant();
}

std::optional<cloud::Attach> attachmentFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<cloud::Attach>())
        return value.value<cloud::Attach>();
    return std::nullopt;
}

QSizeF photoBubbleSize(const std::optional<QSize> &picture)
{
    if (!picture)
        return {photoWidth, 160};
    const double ratio = picture->width() <= 1 ? double(picture->height())
                                               : double(picture->height()) / double(picture->width());
    return {photoWidth, photoWidth * std::clamp(ratio, 0.6, 1.4)};
}

QString attachmentShownName(const QString &name)
{
    QString shown;
    shown.reserve(std::min<qsizetype>(name.size(), 4096));
    for (const QChar c : name) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            continue;
        shown.append(c);
    }
    shown = shown.trimmed();
    if (shown.isEmpty())
        return uiText("Файл");
    // Cut to 200 characters, the real extension (a short one after the last
    // dot) kept at the end; never half of a pair behind.
    if (shown.size() > 200) {
        const qsizetype dot = shown.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 && shown.size() - dot <= 16 ? shown.mid(dot) : QString();
        qsizetype head = 200 - extension.size() - (extension.isEmpty() ? 0 : 1);
        if (head > 0 && shown.at(head).isLowSurrogate() && shown.at(head - 1).isHighSurrogate())
            --head;
        shown = shown.left(head).trimmed() + (extension.isEmpty() ? QString() : QChar(0x2026) + extension);
    }
    return isolatedFileName(shown);
}

QString attachmentFileText(const cloud::Attach &attach)
{
    return attachmentShownName(attach.name) + QStringLiteral(" · ") + byteCountText(attach.size);
}

ChatAttachModel::ChatAttachModel(QObject *parent) : QObject(parent), m_files(ChatAttachFiles::standard()) {}

ChatAttachModel::~ChatAttachModel()
{
    if (m_cancelled)
        m_cancelled->store(true);
}

QVariant ChatAttachModel::attachment() const
{
    return attachmentValue(m_attach);
}

void ChatAttachModel::setAttachment(const QVariant &value)
{
    const std::optional<cloud::Attach> attach = attachmentFrom(value);
    if (attach == m_attach)
        return;
    const bool sameFile = attach && m_attach && attach->key == m_attach->key && attach->secret == m_attach->secret;
    m_attach = attach;
    if (!sameFile) {
        // Another file: the bubble starts again.
        if (m_cancelled)
            m_cancelled->store(true);
        m_cancelled.reset();
        setLoading(false);
        m_local.reset();
        m_picture.reset();
        m_pictureFailed = false;
        m_preview = PreviewKind::None;
        m_previewText.clear();
        m_sharing = false;
        Q_EMIT pictureChanged();
        Q_EMIT previewChanged();
        Q_EMIT shareChanged();
    }
    Q_EMIT attachmentChanged();
    Q_EMIT kindChanged();
    if (!sameFile && m_shown)
        appear();
}

void ChatAttachModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT attachmentChanged();
}

QString ChatAttachModel::kind() const
{
    if (m_attach && m_attach->kind == QLatin1String("photo") && !m_pictureFailed)
        return QStringLiteral("photo");
    if (m_attach && m_attach->kind == QLatin1String("voice"))
        return QStringLiteral("voice");
    if (m_attach && (m_attach->kind == QLatin1String("circle") || m_attach->kind == QLatin1String("video")))
        return QStringLiteral("circle");
    return QStringLiteral("file");
}

QString ChatAttachModel::fileName() const
{
    return m_attach ? attachmentShownName(m_attach->name) : QString();
}

QString ChatAttachModel::sizeText() const
{
    return m_attach ? byteCountText(m_attach->size) : QString();
}

QString ChatAttachModel::fileText() const
{
    return m_attach ? attachmentFileText(*m_attach) : QString();
}

QString ChatAttachModel::fileSymbol() const
{
    return m_loading ? QStringLiteral("arrow.down.circle") : QStringLiteral("doc.fill");
}

QSizeF ChatAttachModel::photoSize() const
{
    return photoBubbleSize(m_picture ? std::optional(m_picture->size()) : std::nullopt);
}

QString ChatAttachModel::previewKind() const
{
    switch (m_preview) {
    case PreviewKind::Image:
        return QStringLiteral("image");
    case PreviewKind::Pdf:
        return QStringLiteral("pdf");
    case PreviewKind::Text:
        return QStringLiteral("text");
    case PreviewKind::Audio:
        return QStringLiteral("audio");
    case PreviewKind::Video:
        return QStringLiteral("video");
    case PreviewKind::None:
        break;
    }
    return {};
}

QUrl ChatAttachModel::previewSource() const
{
    return m_preview != PreviewKind::None && m_local ? QUrl::fromLocalFile(*m_local) : QUrl();
}

QVariantList ChatAttachModel::shareItems() const
{
    return m_sharing && m_local ? QVariantList{*m_local} : QVariantList();
}

void ChatAttachModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void ChatAttachModel::setLocal(const std::optional<QString> &path)
{
    if (m_local || !path)
        return;
    m_local = path;
    // Offered to other programs only when neither its name nor its bytes say it runs.
    const QString name = m_attach ? m_attach->name : QString();
    const QString content = QMimeDatabase().mimeTypeForFile(*path, QMimeDatabase::MatchContent).name();
    m_opensWith = !isProgramName(name) && !isProgramName(QFileInfo(*path).fileName())
                  && (content == QLatin1String("application/octet-stream") || !isProgramType(content));
}

void ChatAttachModel::appear()
{
    m_shown = true;
    if (!m_attach || m_attach->kind != QLatin1String("photo") || m_picture || m_pictureFailed)
        return;
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    loadPhoto();
}

void ChatAttachModel::disappear()
{
    m_shown = false;
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
}

QCoro::Task<> ChatAttachModel::download(bool slotted)
{
    if (m_local || !m_attach)
        co_return;
    QPointer<ChatAttachModel> self(this);
    const cloud::Attach attach = *m_attach;
    const auto cancelled = m_cancelled;
    setLoading(true);
    // Copies: the calls' closures must outlive this bubble's model.
    const auto prefetch = m_files.prefetch;
    const auto fetch = m_files.fetch;
    // Each call made before its wait: no temporaries inside a co_await.
    std::optional<QString> file;
    if (slotted && prefetch) {
        auto task = prefetch(attach, m_cloud, cancelled);
        file = co_await task;
    } else if (fetch) {
        auto task = fetch(attach, m_cloud);
        file = co_await task;
    }
    // A result for a file this bubble no longer shows is dropped.
    if (!self || !self->m_attach || self->m_attach->key != attach.key || self->m_attach->secret != attach.secret)
        co_return;
    setLocal(file);
    setLoading(false);
}

QCoro::Task<> ChatAttachModel::loadPhoto()
{
    QPointer<ChatAttachModel> self(this);
    const QString key = m_attach->key;
    co_await download(true);
    if (!self || !m_local || m_picture || !m_attach || m_attach->key != key || !m_files.thumbnail)
        co_return;
    const auto thumbnail = m_files.thumbnail;
    const QString path = *m_local;
    auto task = thumbnail(path, key, thumbnailPixels);
    const auto picture = co_await task;
    if (!self || !m_attach || m_attach->key != key || m_picture)
        co_return;
    if (picture && !picture->isNull()) {
        m_picture = picture;
    } else {
        // Not a picture this program can show (damaged, or past the reader's limit): the file row.
        m_pictureFailed = true;
        Q_EMIT kindChanged();
    }
    Q_EMIT pictureChanged();
}

void ChatAttachModel::activate()
{
    if (!m_attach)
        return;
    // A photo opens only once its file is here; a file downloads first.
    if (kind() == QLatin1String("photo") && !m_local)
        return;
    open();
}

QCoro::Task<> ChatAttachModel::open()
{
    QPointer<ChatAttachModel> self(this);
    co_await download(false);
    if (!self || !m_local)
        co_return;
    const QString path = *m_local;
    PreviewKind preview = PreviewKind::None;
    if (this->kind() == QLatin1String("photo"))
        preview = PreviewKind::Image;
    else
        preview = previewKindForType(contentTypeForName(QFileInfo(path).fileName()));
    if (preview == PreviewKind::Text) {
        auto reading = QtConcurrent::run([path] { return readPreviewText(path); });
        const auto text = co_await reading;
        if (!self || !m_local || *m_local != path)
            co_return;
        if (text)
            m_previewText = *text;
        else
            preview = PreviewKind::None;
    }
    if (preview == PreviewKind::None) {
        showShare();
        co_return;
    }
    m_preview = preview;
    Q_EMIT previewChanged();
}

void ChatAttachModel::closePreview()
{
    if (m_preview == PreviewKind::None && m_previewText.isEmpty())
        return;
    m_preview = PreviewKind::None;
    m_previewText.clear();
    Q_EMIT previewChanged();
}

void ChatAttachModel::showShare()
{
    if (!m_local)
        return;
    m_sharing = true;
    Q_EMIT shareChanged();
}

void ChatAttachModel::shareFromPreview()
{
    showShare();
}

void ChatAttachModel::shareFinished()
{
    if (!m_sharing)
        return;
    m_sharing = false;
    Q_EMIT shareChanged();
}

} // namespace dunmar::chatmedia
