#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the style picker decides: the mood of the cards, the chosen card, and
// which of the preview and the builder is presented.
class MascotPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString previewMood READ previewMood WRITE setPreviewMood NOTIFY previewMoodChanged)
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)
    Q_PROPERTY(QString opened READ opened NOTIFY openedChanged)
    Q_PROPERTY(bool building READ building NOTIFY buildingChanged)
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(QVariantList moodChips READ moodChips CONSTANT)
public:
    explicit MascotPickerModel(QObject *parent = nullptr);

    QString previewMood() const { return m_previewMood; }
    void setPreviewMood(const QString &mood);
    QString chosen() const; // "mascotStyle", default "capsule"
    QString opened() const { return m_opened; }
    bool building() const { return m_building; }
    // {style, title, subtitle, figure ("mascot" or "none"), adjustable}
    QVariantList cards() const;
    // {mood, title}: idle, listening, thinking, happy
    QVariantList moodChips() const;

    Q_INVOKABLE bool isChosen(const QString &style) const { return chosen() == style; }
    // A card tap: "none" is stored at once, every other style opens its preview.
    Q_INVOKABLE void select(const QString &style);
    Q_INVOKABLE void store(const QString &style);
    // The preview's "Настроить": close the preview, then show the builder 0.55 s later.
    Q_INVOKABLE void openBuilder();
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void closeBuilder();

Q_SIGNALS:
    void previewMoodChanged();
    void chosenChanged();
    void openedChanged();
    void buildingChanged();

private:
    void setOpened(const QString &style);
    void setBuilding(bool on);

    QString m_previewMood = QStringLiteral("idle");
    QString m_opened;
    bool m_building = false;
};

} // namespace dunmar
