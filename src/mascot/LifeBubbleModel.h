#pragma once

#include "mascot/MascotLife.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The speech bubble's reply buttons: one per choice, in its order, each
// with the choice's id and title, semibold on the accent when primary and
// regular on the plain fill otherwise.
//   LifeBubbleModel { choices: life.choices }
class LifeBubbleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList choices READ choices WRITE setChoices NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttonList NOTIFY changed)
public:
    static constexpr double maxWidth = 206;
    static constexpr int maxLines = 3;

    struct Button {
        QString id;
        QString title;
        bool bold = false;
        QColor text;
        QColor fill;
    };
    static QList<Button> buttons(const QList<LifeChoice> &choices, bool strict);

    explicit LifeBubbleModel(QObject *parent = nullptr);

    QVariantList choices() const { return m_choices; }
    void setChoices(const QVariantList &choices);
    QVariantList buttonList() const;

Q_SIGNALS:
    void changed();

private:
    QVariantList m_choices;
};

} // namespace dunmar
