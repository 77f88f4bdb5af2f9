#pragma once

#include "cloud/CloudRecords.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class Navigation;
class ProfileCache;
class Timer;

// The user's own public card as edited on the profile page: saved by itself
// one second after the last change, never while blank and never loaded.
class ProfileCardEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY changed)
    Q_PROPERTY(QString sticker READ sticker WRITE setSticker NOTIFY changed)
    Q_PROPERTY(QString about READ about WRITE setAbout NOTIFY changed)
    Q_PROPERTY(QString color READ color NOTIFY changed)
    Q_PROPERTY(bool showPresence READ showPresence WRITE setShowPresence NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool cardChanged READ cardChanged NOTIFY changed)
    Q_PROPERTY(bool stateVisible READ stateVisible NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    Q_PROPERTY(QString account READ account NOTIFY changed)
public:
    static constexpr qint64 saveDelayMs = 1000;
    static constexpr int statusLimit = 60;
    static constexpr int aboutLimit = 200;

    explicit ProfileCardEditor(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    void setCache(ProfileCache *cache);

    QString status() const { return m_status; }
    void setStatus(const QString &v);
    QString emoji() const { return m_emoji; }
    void setEmoji(const QString &v);
    QString sticker() const { return m_sticker; }
    void setSticker(const QString &v);
    QString about() const { return m_about; }
    void setAbout(const QString &v);
    QString color() const { return m_color; }
    bool showPresence() const { return m_showPresence; }
    void setShowPresence(bool v);
    bool saving() const { return m_saving; }
    QString account() const;

    // The card as stored on the back end (none until loaded or saved).
    void setSaved(const std::optional<cloud::Profile> &card);
    const std::optional<cloud::Profile> &saved() const { return m_saved; }
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();

    static QStringList colors();
    // Chosen again: no colour.
    Q_INVOKABLE void chooseColor(const QString &color);

    bool cardChanged() const;
    QString cardKey() const;
    bool stateVisible() const { return m_saved.has_value() || cardChanged(); }
    QString stateText() const;
    // The trimmed values the save sends.
    static QString trimSpacesAndTabs(const QString &text);
    static QString trimBlanksAndLines(const QString &text);
    static QString limitGraphemes(const QString &text, int limit);
    // A stored sticker code that carries a figure, drawn with the user's
    // current one when there is one.
    static QString withOwnFigure(const QString &code);

    QCoro::Task<> saveCard();

Q_SIGNALS:
    void changed();

private:
    void edited();
    void autosave();
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<ProfileCache> m_cache;
    QString m_status, m_emoji, m_sticker, m_about, m_color;
    bool m_showPresence = true;
    bool m_saving = false;
    std::optional<cloud::Profile> m_saved;
    Timer *m_timer;
};

} // namespace dunmar
