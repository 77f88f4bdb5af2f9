#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The stored mascot choice for QML hosts, live: whether decorative mascots
// are shown, the stored style, and the looks derived from it.
//   visible: MascotSettings.shown
class MascotSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString style READ style NOTIFY changed)
    Q_PROPERTY(QString savedLook READ savedLook NOTIFY changed) // PetConfig JSON
    Q_PROPERTY(QString panelLook READ panelLook NOTIFY changed) // PetLook JSON
public:
    static MascotSettings *create(QQmlEngine *, QJSEngine *);

    bool shown() const;
    QString style() const;
    QString savedLook() const;
    QString panelLook() const;

Q_SIGNALS:
    void changed();

private:
    explicit MascotSettings(QObject *parent = nullptr);
};

} // namespace dunmar
