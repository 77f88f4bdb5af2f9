#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class Navigation;
class ProfileCache;
class SettingsSuite;

// The profile's display name: the saved "myName", else the back end's name;
// saved trimmed of spaces and tabs, then sent to the back end and the own
// card fetched anew, so every avatar of the account shows it.
class ProfileNameModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
public:
    static inline const QString nameKey = QStringLiteral("myName");

    explicit ProfileNameModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    // The standard suite and the shared cache unless set (tests).
    void setParts(SettingsSuite *settings, ProfileCache *cache);

    QString name() const { return m_name; }
    void setName(const QString &v);
    QString saved() const;
    // The trimmed text differs from the saved name.
    bool canSave() const;

    // Takes the saved name, else the back end's.
    Q_INVOKABLE void load();
    // Saves a name that is not blank, with the notice; the back end is told after.
    Q_INVOKABLE void save();
    QCoro::Task<> publish(QString name);

Q_SIGNALS:
    void changed();
    void nameSaved();

private:
    SettingsSuite *settings() const;
    ProfileCache *cache() const;

    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    SettingsSuite *m_settings = nullptr;
    QPointer<ProfileCache> m_cache;
    QString m_name;
};

} // namespace dunmar
