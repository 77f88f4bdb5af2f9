#pragma once

#include "people/DossierLook.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MomentWatch;
class PeopleStore;

// One dossier of the store followed by id: `person` is looked up again on
// every change of the store. The base of the small dossier views' models.
class DossierWatch : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY personIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY lookChanged)
public:
    explicit DossierWatch(QObject *parent = nullptr);

    PeopleStore *store() const { return m_store; }
    void setStore(PeopleStore *store);
    QString personId() const { return m_personId; }
    void setPersonId(const QString &id);
    bool found() const { return m_found; }
    const Person &person() const { return m_person; }

Q_SIGNALS:
    void storeChanged();
    void personIdChanged();
    void lookChanged();

protected:
    // Works the view's values out of `person()` (found or not) and emits lookChanged.
    virtual void describe() = 0;
    void reload();

private:
    QPointer<PeopleStore> m_store;
    QString m_personId;
    Person m_person;
    bool m_found = false;
};

// The in-app status badge: "в Дунмаре" with the nick, or "не в Дунмаре".
class DunmarStatusModel : public DossierWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    // The nick of the account's cached profile card; empty while none is cached.
    Q_PROPERTY(QString cachedNick READ cachedNick WRITE setCachedNick NOTIFY cachedNickChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY lookChanged)
    Q_PROPERTY(QString text READ text NOTIFY lookChanged)
    Q_PROPERTY(QString nickText READ nickText NOTIFY lookChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY lookChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY lookChanged)
public:
    explicit DunmarStatusModel(QObject *parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    QString cachedNick() const { return m_cachedNick; }
    void setCachedNick(const QString &nick);

    bool linked() const { return m_status.linked; }
    QString text() const { return m_status.text; }
    // "· @nick", or empty when there is no nick to show.
    QString nickText() const;
    double fontSize() const { return m_status.fontSize; }
    QString accessibleName() const;

Q_SIGNALS:
    void compactChanged();
    void cachedNickChanged();

protected:
    void describe() override;

private:
    bool m_compact = true;
    QString m_cachedNick;
    DossierLook::Status m_status;
};

// The dossier avatar: the monogram (the account's avatar once profile cards
// exist), the due dot over the top right and the app badge over the bottom right.
class DossierAvatarModel : public DossierWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool accountAvatar READ accountAvatar NOTIFY lookChanged)
    Q_PROPERTY(bool dueDot READ dueDot NOTIFY lookChanged)
    Q_PROPERTY(bool appBadge READ appBadge NOTIFY lookChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY lookChanged)
    Q_PROPERTY(double dotSize READ dotSize NOTIFY lookChanged)
    Q_PROPERTY(double badgeSize READ badgeSize NOTIFY lookChanged)
    Q_PROPERTY(double badgeShift READ badgeShift NOTIFY lookChanged)
    Q_PROPERTY(double badgeSymbolSize READ badgeSymbolSize NOTIFY lookChanged)
    Q_PROPERTY(double monogramFontSize READ monogramFontSize NOTIFY lookChanged)
public:
    explicit DossierAvatarModel(QObject *parent = nullptr);

    double size() const { return m_size; }
    void setSize(double size);

    bool accountAvatar() const { return m_look.accountAvatar; }
    bool dueDot() const { return m_look.dueDot; }
    bool appBadge() const { return m_look.appBadge; }
    // The monogram; a linked dossier shows its initials too until profile cards exist.
    QString initials() const { return m_initials; }
    double dotSize() const { return m_look.dotSize; }
    double badgeSize() const { return m_look.badgeSize; }
    double badgeShift() const { return m_look.badgeShift; }
    double badgeSymbolSize() const { return 0.15 * m_size; }
    double monogramFontSize() const { return m_look.monogramFontSize; }

Q_SIGNALS:
    void sizeChanged();

protected:
    void describe() override;

private:
    double m_size = 36;
    DossierLook::Avatar m_look;
    QString m_initials;
    MomentWatch *m_midnight; // child: wakes at each midnight
};

} // namespace dunmar
