#include "mascot/PetBuilderModel.h"

#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

#include <QVariantMap>

namespace dunmar {

namespace {
template <typename E> QVariantList choices()
{
    QVariantList out;
    for (E v : allCases<E>())
        out.append(QVariantMap{{QStringLiteral("value"), rawName(v)}, {QStringLiteral("title"), title(v)}});
    return out;
}
} // namespace

PetBuilderModel::PetBuilderModel(QObject *parent) : QObject(parent) {}

void PetBuilderModel::setConfig(const PetConfig &config)
{
    if (config == m_config)
        return;
    m_config = config;
    Q_EMIT configChanged();
}

void PetBuilderModel::setForm(const QString &form)
{
    PetConfig c = m_config;
    c.form = formFromRaw(form).value_or(c.form);
    setConfig(c);
}

void PetBuilderModel::setEyes(const QString &eyes)
{
    PetConfig c = m_config;
    c.eyes = eyesFromRaw(eyes).value_or(c.eyes);
    setConfig(c);
}

void PetBuilderModel::setAccessory(const QString &accessory)
{
    PetConfig c = m_config;
    c.accessory = accessoryFromRaw(accessory).value_or(c.accessory);
    setConfig(c);
}

void PetBuilderModel::setGlowHex(int hex)
{
    PetConfig c = m_config;
    c.glowHex = quint32(hex) & 0xFFFFFF;
    setConfig(c);
}

void PetBuilderModel::setGlowLevel(double level)
{
    PetConfig c = m_config;
    c.glowLevel = std::clamp(level, 0.3, 1.0);
    setConfig(c);
}

void PetBuilderModel::setMood(const QString &mood)
{
    if (mood == m_mood || !moodFromRaw(mood))
        return;
    m_mood = mood;
    Q_EMIT moodChanged();
}

QVariantList PetBuilderModel::previewMoods() const
{
    return {QVariantMap{{QStringLiteral("mood"), QStringLiteral("idle")}, {QStringLiteral("title"), uiText("Эмоция")}},
            QVariantMap{{QStringLiteral("mood"), QStringLiteral("listening")}, {QStringLiteral("title"), uiText("Слушает")}},
            QVariantMap{{QStringLiteral("mood"), QStringLiteral("thinking")}, {QStringLiteral("title"), uiText("Думает")}},
            QVariantMap{{QStringLiteral("mood"), QStringLiteral("happy")}, {QStringLiteral("title"), uiText("Готово")}}};
}

QVariantList PetBuilderModel::forms() const { return choices<PetConfig::Form>(); }
QVariantList PetBuilderModel::eyeStyles() const { return choices<PetConfig::Eyes>(); }
QVariantList PetBuilderModel::emotions() const { return choices<PetConfig::Emotion>(); }
QVariantList PetBuilderModel::accessories() const { return choices<PetConfig::Accessory>(); }

QVariantList PetBuilderModel::swatches() const
{
    QVariantList out;
    for (quint32 hex : legacyGlowPalette)
        out.append(QVariantMap{{QStringLiteral("hex"), int(hex)}, {QStringLiteral("color"), colorFromHex(hex)}});
    return out;
}

void PetBuilderModel::loadSaved()
{
    if (m_loaded)
        return;
    setConfig(mascot::storedCustomPet());
    m_loaded = true;
    Q_EMIT loadedChanged();
}

void PetBuilderModel::pickGlowColor(const QColor &color)
{
    setGlowHex(int(PetConfig::hexValue(color)));
}

void PetBuilderModel::pickEyeColor(const QColor &color)
{
    PetConfig c = m_config;
    c.eyeHex = PetConfig::hexValue(color);
    setConfig(c);
}

void PetBuilderModel::followGlow()
{
    PetConfig c = m_config;
    c.eyeHex.reset();
    setConfig(c);
}

void PetBuilderModel::chooseEmotion(const QString &emotion)
{
    PetConfig c = m_config;
    c.emotion = emotionFromRaw(emotion).value_or(c.emotion);
    setConfig(c);
    setMood(QStringLiteral("idle"));
}

QString PetBuilderModel::sampleJson(const QString &emotion) const
{
    PetConfig c = m_config;
    c.emotion = emotionFromRaw(emotion).value_or(c.emotion);
    c.accessory = PetConfig::Accessory::None;
    return c.encoded();
}

void PetBuilderModel::save()
{
    SettingsSuite *settings = SettingsSuite::standard();
    settings->setValue(QLatin1String(mascot::customPetKey), m_config.encoded());
    settings->setValue(QLatin1String(mascot::styleKey), QStringLiteral("custom"));
    Q_EMIT dismissRequested();
}

} // namespace dunmar
