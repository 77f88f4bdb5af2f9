#pragma once

#include "cloud/DunmarCloud.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the card at the top of the settings list shows: who the user is (the
// account's name, else the local one), their mascot or their initial, and
// whether the account is signed in. It reads and never writes.
class ProfileHeaderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    // The name kept on this device, used while the account has none.
    Q_PROPERTY(QString localName READ localName WRITE setLocalName NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(bool mascotShown READ mascotShown NOTIFY changed)
    // The card as one control: "Профиль", described by the name and account line.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description NOTIFY changed)
public:
    struct Look {
        QString name;        // the name line
        QString initial;     // the circle's letter while mascots are hidden
        QString accountLine;
    };
    static Look lookFor(const QString &cloudName, const QString &localName, bool signedIn);

    explicit ProfileHeaderModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    QString localName() const { return m_localName; }
    void setLocalName(const QString &name);

    QString name() const { return look().name; }
    QString initial() const { return look().initial; }
    QString accountLine() const { return look().accountLine; }
    bool mascotShown() const;
    QString title() const;
    QString description() const;

Q_SIGNALS:
    void changed();

private:
    Look look() const;
    QPointer<DunmarCloud> m_cloud;
    QMetaObject::Connection m_watch;
    QString m_localName;
};

} // namespace dunmar
