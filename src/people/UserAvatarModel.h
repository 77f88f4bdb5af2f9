#pragma once

#include "people/ProfileLook.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProfileCache;
class Timer;

// One 61 s cycle for every avatar on screen: each tick asks the cache for all
// accounts shown (the cache skips those answered within a minute) and lets the
// avatars redraw their time-bound badges.
class AvatarCycle : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 periodMs = 61'000;
    static AvatarCycle *shared();
    explicit AvatarCycle(QObject *parent = nullptr);

    void setCache(ProfileCache *cache) { m_cache = cache; }
    ProfileCache *cache() const;
    void add(const QString &account);
    void remove(const QString &account);
    int accountCount() const { return int(m_counts.size()); }
    bool running() const;

Q_SIGNALS:
    void ticked();

private:
    void tick();
    QHash<QString, int> m_counts; // account -> avatars showing it
    QPointer<ProfileCache> m_cache;
    Timer *m_timer;
};

// The round avatar of an account: what UserAvatar.qml draws.
class UserAvatarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY inputChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY inputChanged)
    Q_PROPERTY(bool showsPresence READ showsPresence WRITE setShowsPresence NOTIFY inputChanged)
    // A colour text being chosen; undefined for none.
    Q_PROPERTY(QVariant previewColor READ previewColor WRITE setPreviewColor NOTIFY inputChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputChanged)

    Q_PROPERTY(QString displayName READ displayName NOTIFY lookChanged)
    Q_PROPERTY(QString letter READ letter NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color NOTIFY lookChanged)
    Q_PROPERTY(QString badge READ badgeName NOTIFY lookChanged) // "", "break", "dayOff", "online"
    Q_PROPERTY(double badgeDiameter READ badgeDiameter NOTIFY lookChanged)
    Q_PROPERTY(double badgeDx READ badgeDx NOTIFY lookChanged)
    Q_PROPERTY(double badgeDy READ badgeDy NOTIFY lookChanged)
    Q_PROPERTY(double badgeRing READ badgeRing NOTIFY lookChanged)
    Q_PROPERTY(QString label READ label NOTIFY lookChanged)
    Q_PROPERTY(QColor letterColor READ letterColor NOTIFY lookChanged)
    Q_PROPERTY(QColor ringColor READ ringColor NOTIFY lookChanged)
    Q_PROPERTY(QColor breakTop READ breakTop NOTIFY lookChanged)
    Q_PROPERTY(QColor breakBottom READ breakBottom NOTIFY lookChanged)
    Q_PROPERTY(QColor dayOffDisc READ dayOffDisc NOTIFY lookChanged)
    Q_PROPERTY(QColor dayOffSymbol READ dayOffSymbol NOTIFY lookChanged)
    Q_PROPERTY(QColor onlineDot READ onlineDot NOTIFY lookChanged)
public:
    explicit UserAvatarModel(QObject *parent = nullptr);
    ~UserAvatarModel() override;

    QString account() const { return m_account; }
    void setAccount(const QString &account);
    QString name() const { return m_name; }
    void setName(const QString &name);
    double size() const { return m_size; }
    void setSize(double size);
    bool showsPresence() const { return m_showsPresence; }
    void setShowsPresence(bool on);
    QVariant previewColor() const { return m_preview ? QVariant(*m_preview) : QVariant(); }
    void setPreviewColor(const QVariant &color);
    // While active (on screen) the account is kept fresh in the cache.
    bool active() const { return m_active; }
    void setActive(bool on);
    void setCycle(AvatarCycle *cycle); // the shared one by default

    QString displayName() const;
    QString letter() const { return profile::avatarLetter(displayName()); }
    QColor color() const;
    profile::Badge badge() const;
    QString badgeName() const;
    double badgeDiameter() const { return profile::badgeGeometry(badge(), m_size).diameter; }
    double badgeDx() const { return profile::badgeGeometry(badge(), m_size).dx; }
    double badgeDy() const { return profile::badgeGeometry(badge(), m_size).dy; }
    double badgeRing() const { return profile::badgeGeometry(badge(), m_size).ring; }
    QString label() const;
    QColor letterColor() const;
    QColor ringColor() const;
    QColor breakTop() const;
    QColor breakBottom() const;
    QColor dayOffDisc() const;
    QColor dayOffSymbol() const;
    QColor onlineDot() const;

Q_SIGNALS:
    void inputChanged();
    void lookChanged();

private:
    std::optional<cloud::Profile> card() const;
    void follow(bool on);
    QString m_account, m_name;
    double m_size = 40;
    bool m_showsPresence = false;
    bool m_active = true;
    bool m_following = false;
    std::optional<QString> m_preview;
    QPointer<AvatarCycle> m_cycle;
};

} // namespace dunmar
