#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProfileCache;

// The status mark beside a name, from the preview pair when one is given,
// else from the account's cached card: its sticker when the code reads as
// one, otherwise its emoji, otherwise nothing.
class StatusBadgeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(bool previewing READ previewing WRITE setPreviewing NOTIFY changed)
    Q_PROPERTY(QString previewEmoji READ previewEmoji WRITE setPreviewEmoji NOTIFY changed)
    Q_PROPERTY(QString previewSticker READ previewSticker WRITE setPreviewSticker NOTIFY changed)
    // The sticker code to draw; empty when there is none that reads.
    Q_PROPERTY(QString sticker READ sticker NOTIFY changed)
    // The emoji to show in its place; empty while a sticker shows.
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
public:
    explicit StatusBadgeModel(QObject *parent = nullptr);
    // The shared cache unless set (tests).
    void setCache(ProfileCache *cache);

    QString account() const { return m_account; }
    void setAccount(const QString &v);
    bool previewing() const { return m_previewing; }
    void setPreviewing(bool v);
    QString previewEmoji() const { return m_previewEmoji; }
    void setPreviewEmoji(const QString &v);
    QString previewSticker() const { return m_previewSticker; }
    void setPreviewSticker(const QString &v);
    QString sticker() const;
    QString emoji() const;

Q_SIGNALS:
    void changed();

private:
    ProfileCache *cache() const;
    // The pair shown: sticker text and emoji.
    std::pair<QString, QString> shown() const;
    QPointer<ProfileCache> m_cache;
    QString m_account, m_previewEmoji, m_previewSticker;
    bool m_previewing = false;
};

} // namespace dunmar
