#include "mascot/MascotSettings.h"

#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include <QJsonDocument>
#include <QQmlEngine>

namespace dunmar {

MascotSettings::MascotSettings(QObject *parent) : QObject(parent)
{
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey) || key == QLatin1String(mascot::customPetKey))
            Q_EMIT changed();
    });
}

MascotSettings *MascotSettings::create(QQmlEngine *engine, QJSEngine *)
{
    return new MascotSettings(engine); // one per engine, owned by it
}

bool MascotSettings::shown() const
{
    return mascot::isShown();
}

QString MascotSettings::style() const
{
    return rawName(mascot::storedStyle());
}

QString MascotSettings::savedLook() const
{
    return mascot::savedLook().encoded();
}

QString MascotSettings::panelLook() const
{
    return QString::fromUtf8(QJsonDocument(mascot::panelLook().toJson()).toJson(QJsonDocument::Compact));
}

} // namespace dunmar
