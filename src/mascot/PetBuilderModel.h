#pragma once

#include "mascot/MascotLook.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The pet builder's state: the pet being edited and the preview mood. Nothing
// is stored until save(), which writes "customPet" and then "mascotStyle".
class PetBuilderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString form READ form WRITE setForm NOTIFY configChanged)
    Q_PROPERTY(QString eyes READ eyes WRITE setEyes NOTIFY configChanged)
    Q_PROPERTY(QString accessory READ accessory WRITE setAccessory NOTIFY configChanged)
    Q_PROPERTY(QString emotion READ emotion NOTIFY configChanged)
    Q_PROPERTY(int glowHex READ glowHex WRITE setGlowHex NOTIFY configChanged)
    Q_PROPERTY(double glowLevel READ glowLevel WRITE setGlowLevel NOTIFY configChanged)
    Q_PROPERTY(bool hasEyeColor READ hasEyeColor NOTIFY configChanged)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY configChanged)
    Q_PROPERTY(QColor eyeColor READ eyeColor NOTIFY configChanged)
    Q_PROPERTY(QString configJson READ configJson NOTIFY configChanged)
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY moodChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList previewMoods READ previewMoods CONSTANT)
    Q_PROPERTY(QVariantList forms READ forms CONSTANT)
    Q_PROPERTY(QVariantList eyeStyles READ eyeStyles CONSTANT)
    Q_PROPERTY(QVariantList emotions READ emotions CONSTANT)
    Q_PROPERTY(QVariantList accessories READ accessories CONSTANT)
    Q_PROPERTY(QVariantList swatches READ swatches CONSTANT)
public:
    explicit PetBuilderModel(QObject *parent = nullptr);

    const PetConfig &config() const { return m_config; }
    QString form() const { return rawName(m_config.form); }
    void setForm(const QString &form);
    QString eyes() const { return rawName(m_config.eyes); }
    void setEyes(const QString &eyes);
    QString accessory() const { return rawName(m_config.accessory); }
    void setAccessory(const QString &accessory);
    QString emotion() const { return rawName(m_config.emotion); }
    int glowHex() const { return int(m_config.glowHex); }
    void setGlowHex(int hex);
    double glowLevel() const { return m_config.glowLevel; }
    void setGlowLevel(double level); // kept within 0.3 … 1
    bool hasEyeColor() const { return m_config.eyeHex.has_value(); }
    QColor glowColor() const { return m_config.glowColor(); }
    QColor eyeColor() const { return m_config.eyeColor(); }
    QString configJson() const { return m_config.encoded(); }
    QString mood() const { return m_mood; }
    void setMood(const QString &mood);
    bool loaded() const { return m_loaded; }

    QVariantList previewMoods() const; // {mood, title}: "Эмоция", "Слушает", "Думает", "Готово"
    QVariantList forms() const;        // {value, title}
    QVariantList eyeStyles() const;
    QVariantList emotions() const;
    QVariantList accessories() const;
    QVariantList swatches() const; // {hex, color}

    // Loads the stored pet the first time the page comes on screen.
    Q_INVOKABLE void loadSaved();
    Q_INVOKABLE void pickGlowColor(const QColor &color);
    Q_INVOKABLE void pickEyeColor(const QColor &color);
    Q_INVOKABLE void followGlow(); // "Как свечение": the eyes follow the glow again
    // An emotion cell: sets the emotion and shows the resting pet.
    Q_INVOKABLE void chooseEmotion(const QString &emotion);
    // The pet of an emotion cell: the edited pet with that emotion, without accessory.
    Q_INVOKABLE QString sampleJson(const QString &emotion) const;
    // "Готово": stores the pet, makes "custom" the style, asks the host to close.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void configChanged();
    void moodChanged();
    void loadedChanged();
    void dismissRequested();

private:
    void setConfig(const PetConfig &config);

    PetConfig m_config; // the default pet until the stored one is loaded
    QString m_mood = QStringLiteral("idle");
    bool m_loaded = false;
};

} // namespace dunmar
