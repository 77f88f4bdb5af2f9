#pragma once

#include "chatmedia/AttachmentTypes.h"
#include "chatmedia/ChatAttachFiles.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_DECLARE_METATYPE(dunmar::cloud::Attach)

namespace dunmar::chatmedia {

// A message's attachment as a list row carries it to its bubble: opaque to
// QML, so the file key never reaches a view. Empty without an attachment.
QVariant attachmentValue(const std::optional<cloud::Attach> &attach);
// The attachment back from such a value; none from anything else.
std::optional<cloud::Attach> attachmentFrom(const QVariant &value);

// The frame of a photo bubble: 220 × 160 points without a picture; with one
// 220 wide and 220 × its height/width (its raw height when the width is 1
// or less) high, the ratio held between 0.6 and 1.4.
QSizeF photoBubbleSize(const std::optional<QSize> &picture);
// The file row's texts: the name as shown (controls taken out, at most 200
// characters, "Файл" when nothing is left) and the size.
QString attachmentShownName(const QString &name);
QString attachmentFileText(const cloud::Attach &attach);

// What one attachment bubble decides: its kind, its frame, its texts, the
// download it runs and what a click opens. Photos load when shown (in the
// shared download slots, given up when the bubble goes), files only on a
// click; either opens in the program's preview when it has one for the type,
// otherwise in the share sheet, whose "open with" is withheld from anything
// that could run. Each bubble's state starts empty.
class ChatAttachModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY attachmentChanged)
    // "photo", "voice", or "file" for every other kind and for a picture that cannot be shown.
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY attachmentChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY attachmentChanged)
    Q_PROPERTY(QString fileText READ fileText NOTIFY attachmentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString fileSymbol READ fileSymbol NOTIFY loadingChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QSizeF photoSize READ photoSize NOTIFY pictureChanged)
    // The preview: "image", "pdf", "audio", "video" or "text" while up, "" when closed.
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewSource READ previewSource NOTIFY previewChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
    // The share sheet of the file: up, its items, its save name and whether it may open elsewhere.
    Q_PROPERTY(bool sharing READ sharing NOTIFY shareChanged)
    Q_PROPERTY(QVariantList shareItems READ shareItems NOTIFY shareChanged)
    Q_PROPERTY(bool opensWith READ opensWith NOTIFY shareChanged)
    // The name a saved copy is offered under.
    Q_PROPERTY(QString saveName READ fileName NOTIFY attachmentChanged)
public:
    explicit ChatAttachModel(QObject *parent = nullptr);
    ~ChatAttachModel() override;

    QVariant attachment() const;
    void setAttachment(const QVariant &value);
    const std::optional<cloud::Attach> &record() const { return m_attach; }
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    // Tests and benchmarks answer downloads from memory; the standard otherwise.
    void setFiles(ChatAttachFiles files) { m_files = std::move(files); }

    QString kind() const;
    QString fileName() const;
    QString sizeText() const;
    QString fileText() const;
    bool loading() const { return m_loading; }
    QString fileSymbol() const;
    bool hasPicture() const { return m_picture.has_value(); }
    const std::optional<QImage> &picture() const { return m_picture; }
    QSizeF photoSize() const;
    const std::optional<QString> &local() const { return m_local; }

    QString previewKind() const;
    QUrl previewSource() const;
    QString previewText() const { return m_previewText; }
    bool sharing() const { return m_sharing; }
    QVariantList shareItems() const;
    bool opensWith() const { return m_opensWith; }

    // The bubble came on screen / went away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A click on the photo or the file row.
    Q_INVOKABLE void activate();
    Q_INVOKABLE void closePreview();
    // "Сохранить как…" in the preview: the share sheet over it.
    Q_INVOKABLE void shareFromPreview();
    Q_INVOKABLE void shareFinished();

    // The longest text shown in the preview, in bytes.
    static constexpr qint64 maxPreviewTextBytes = 512 * 1024;
    static constexpr double thumbnailPixels = 660;

Q_SIGNALS:
    void attachmentChanged();
    void kindChanged();
    void loadingChanged();
    void pictureChanged();
    void previewChanged();
    void shareChanged();

private:
    QCoro::Task<> loadPhoto();
    QCoro::Task<> open();
    // The download of this bubble: sets `local` once, the first result kept.
    QCoro::Task<> download(bool slotted);
    void setLocal(const std::optional<QString> &path);
    void setLoading(bool loading);
    void showShare();

    ChatAttachFiles m_files;
    std::optional<cloud::Attach> m_attach;
    DunmarCloud *m_cloud = nullptr;
    std::optional<QString> m_local;
    std::optional<QImage> m_picture;
    bool m_pictureFailed = false;
    bool m_loading = false;
    bool m_shown = false; // on screen: a photo loads
    PreviewKind m_preview = PreviewKind::None;
    QString m_previewText;
    bool m_sharing = false;
    bool m_opensWith = false;
    ChatAttachFiles::Cancelled m_cancelled; // the photo's load while it is shown
};

} // namespace dunmar::chatmedia
