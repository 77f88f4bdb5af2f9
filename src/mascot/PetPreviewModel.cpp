#include "mascot/PetPreviewModel.h"

#include "kit/UiText.h"
#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include <QVariantMap>

namespace dunmar {

namespace {
MascotStyle parsed(const QString &style)
{
    return styleFromRaw(style).value_or(MascotStyle::Capsule);
}
} // namespace

PetPreviewModel::PetPreviewModel(QObject *parent) : QObject(parent)
{
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey))
            Q_EMIT mainLabelChanged();
    });
}

void PetPreviewModel::setStyle(const QString &style)
{
    if (style == m_style || !styleFromRaw(style))
        return;
    m_style = style;
    Q_EMIT styleChanged();
    Q_EMIT mainLabelChanged();
}

void PetPreviewModel::setMood(const QString &mood)
{
    if (mood == m_mood || !moodFromRaw(mood))
        return;
    m_mood = mood;
    Q_EMIT moodChanged();
}

QString PetPreviewModel::title() const
{
    return dunmar::title(parsed(m_style));
}

QString PetPreviewModel::subtitle() const
{
    return dunmar::subtitle(parsed(m_style));
}

QString PetPreviewModel::hint() const
{
    return hasOwnLook(parsed(m_style)) ? uiText("Щёлкните — подмигнёт, заиграет или похвалит")
                                       : uiText("Щёлкните — обрадуется");
}

QVariantList PetPreviewModel::reactionMoods() const
{
    QVariantList out;
    if (!hasOwnLook(parsed(m_style)))
        return out;
    for (MascotMood m : {MascotMood::Wink, MascotMood::Love, MascotMood::Surprised, MascotMood::Proud})
        out.append(QVariantMap{{QStringLiteral("mood"), rawName(m)}, {QStringLiteral("title"), dunmar::title(m)}});
    return out;
}

QString PetPreviewModel::mainLabel() const
{
    const QString stored =
        SettingsSuite::standard()->stringValue(QLatin1String(mascot::styleKey)).value_or(QStringLiteral("capsule"));
    return stored == m_style ? uiText("Выбран") : uiText("Выбрать");
}

void PetPreviewModel::choose()
{
    SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), m_style);
    Q_EMIT dismissRequested();
}

} // namespace dunmar
