#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace dunmar {

// The in-program viewer of one attached file: a picture, the first page of
// a PDF (drawn by pdftoppm from a private copy) or the beginning of a text.
// A damaged or unsuitable file gives a message instead.
class AttachmentPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the attachments section")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "image" (also a drawn PDF page), "text", or "" while busy or failed.
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QUrl image READ image NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    enum class Kind { Image, Pdf, Text, Other };

    explicit AttachmentPreview(QObject *parent = nullptr);
    ~AttachmentPreview() override;

    bool shown() const { return m_shown; }
    QString title() const { return m_title; }
    QString kind() const;
    QUrl image() const { return m_image; }
    QString text() const { return m_text; }
    QString message() const { return m_message; }
    bool busy() const { return m_busy; }

    // The viewer for a file by its display name's extension.
    static Kind kindOf(const QString &name);
    // Shows the file; false for a kind it does not show (the caller opens it otherwise).
    bool show(const QString &path, const QString &name);
    Q_INVOKABLE void close();
    // Shown by the view when the picture itself does not decode.
    Q_INVOKABLE void pictureFailed();

    // The start of a text file as text; none when the bytes are not text
    // (a zero byte, or not UTF-8 before the cut).
    static std::optional<QString> previewText(const QByteArray &bytes, bool cut);
    // Why a picture is not shown (unreadable, too large), or empty.
    static QString pictureProblem(const QString &path);

    static constexpr qint64 maxTextBytes = 256 * 1024;
    static constexpr qint64 maxPicturePixels = 50'000'000;

Q_SIGNALS:
    void changed();

private:
    void reset();
    void showPdf(const QString &path);
    void fail(const QString &message);

    bool m_shown = false;
    bool m_busy = false;
    Kind m_kind = Kind::Other;
    QString m_title;
    QUrl m_image;
    QString m_text;
    QString m_message;
    std::unique_ptr<QTemporaryDir> m_scratch; // a drawn PDF's private copy and page
    int m_run = 0;     // a drawing that comes back after a newer show is dropped
};

} // namespace dunmar
