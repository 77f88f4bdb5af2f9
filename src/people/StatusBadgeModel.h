#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProfileCache;

// The status mark beside a name: the preview pair when one is given, else
// the emoji of the account's cached card. Sticker drawings do not exist
// yet, so a sticker text draws nothing and only the emoji shows.
class StatusBadgeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(bool previewing READ previewing WRITE setPreviewing NOTIFY changed)
    Q_PROPERTY(QString previewEmoji READ previewEmoji WRITE setPreviewEmoji NOTIFY changed)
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
    QString emoji() const;

Q_SIGNALS:
    void changed();

private:
    ProfileCache *cache() const;
    QPointer<ProfileCache> m_cache;
    QString m_account, m_previewEmoji;
    bool m_previewing = false;
};

} // namespace dunmar
