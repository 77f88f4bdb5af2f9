#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the preview of one style decides: its reaction chips, hint, the label
// of the main button, and storing the style.
class PetPreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY moodChanged)
    Q_PROPERTY(QString title READ title NOTIFY styleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY styleChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY styleChanged)
    Q_PROPERTY(QVariantList reactionMoods READ reactionMoods NOTIFY styleChanged)
    Q_PROPERTY(bool customizable READ customizable NOTIFY styleChanged)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY mainLabelChanged)
public:
    explicit PetPreviewModel(QObject *parent = nullptr);

    QString style() const { return m_style; }
    void setStyle(const QString &style);
    QString mood() const { return m_mood; }
    void setMood(const QString &mood);
    QString title() const;
    QString subtitle() const;
    QString hint() const;
    QVariantList reactionMoods() const; // {mood, title}
    bool customizable() const { return m_style == QLatin1String("custom"); }
    QString mainLabel() const; // "Выбран" while stored, else "Выбрать"

    // Stores the style and asks the host to close the page.
    Q_INVOKABLE void choose();
    Q_INVOKABLE void customize() { Q_EMIT customizeRequested(); }

Q_SIGNALS:
    void styleChanged();
    void moodChanged();
    void mainLabelChanged();
    void dismissRequested();
    void customizeRequested();

private:
    QString m_style = QStringLiteral("capsule");
    QString m_mood = QStringLiteral("idle");
};

} // namespace dunmar
