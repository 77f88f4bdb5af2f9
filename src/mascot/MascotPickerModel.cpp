#include "mascot/MascotPickerModel.h"

#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QVariantMap>

namespace dunmar {

MascotPickerModel::MascotPickerModel(QObject *parent) : QObject(parent)
{
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey))
            Q_EMIT chosenChanged();
    });
}

void MascotPickerModel::setPreviewMood(const QString &mood)
{
    if (mood == m_previewMood || !moodFromRaw(mood))
        return;
    m_previewMood = mood;
    Q_EMIT previewMoodChanged();
}

QString MascotPickerModel::chosen() const
{
    return SettingsSuite::standard()->stringValue(QLatin1String(mascot::styleKey)).value_or(QStringLiteral("capsule"));
}

QVariantList MascotPickerModel::cards() const
{
    QVariantList out;
    for (MascotStyle s : allCases<MascotStyle>())
        out.append(QVariantMap{{QStringLiteral("style"), rawName(s)},
                               {QStringLiteral("title"), title(s)},
                               {QStringLiteral("subtitle"), subtitle(s)},
                               {QStringLiteral("figure"), s == MascotStyle::None ? QStringLiteral("none") : QStringLiteral("mascot")},
                               {QStringLiteral("adjustable"), s == MascotStyle::Custom}});
    return out;
}

QVariantList MascotPickerModel::moodChips() const
{
    QVariantList out;
    for (MascotMood m : {MascotMood::Idle, MascotMood::Listening, MascotMood::Thinking, MascotMood::Happy})
        out.append(QVariantMap{{QStringLiteral("mood"), rawName(m)}, {QStringLiteral("title"), title(m)}});
    return out;
}

void MascotPickerModel::select(const QString &style)
{
    const auto s = styleFromRaw(style);
    if (!s)
        return;
    if (*s == MascotStyle::None)
        store(style);
    else
        setOpened(style);
}

void MascotPickerModel::store(const QString &style)
{
    if (!styleFromRaw(style))
        return;
    SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), style);
}

void MascotPickerModel::openBuilder()
{
    setOpened({});
    // The preview's cover closes first; the builder comes once it is gone.
    Timer::singleShot(550, this, [this] { setBuilding(true); });
}

void MascotPickerModel::closePreview()
{
    setOpened({});
}

void MascotPickerModel::closeBuilder()
{
    setBuilding(false);
}

void MascotPickerModel::setOpened(const QString &style)
{
    if (style == m_opened)
        return;
    m_opened = style;
    Q_EMIT openedChanged();
}

void MascotPickerModel::setBuilding(bool on)
{
    if (on == m_building)
        return;
    m_building = on;
    Q_EMIT buildingChanged();
}

} // namespace dunmar
