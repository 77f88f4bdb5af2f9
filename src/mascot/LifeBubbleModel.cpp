#include "mascot/LifeBubbleModel.h"

#include "kit/Theme.h"
#include "mascot/LifePalette.h"

#include <QVariantMap>

namespace dunmar {

QList<LifeBubbleModel::Button> LifeBubbleModel::buttons(const QList<LifeChoice> &choices, bool strict)
{
    const LifePalette::Colours c = LifePalette::colours(strict);
    QList<Button> out;
    out.reserve(choices.size());
    for (const LifeChoice &choice : choices)
        out.append({choice.id, choice.title, choice.primary, choice.primary ? c.primaryButtonText : c.otherButtonText,
                    choice.primary ? c.accent : c.otherButtonFill});
    return out;
}

LifeBubbleModel::LifeBubbleModel(QObject *parent) : QObject(parent)
{
    connect(Theme::instance(), &Theme::lookChanged, this, &LifeBubbleModel::changed);
}

void LifeBubbleModel::setChoices(const QVariantList &choices)
{
    m_choices = choices;
    Q_EMIT changed();
}

QVariantList LifeBubbleModel::buttonList() const
{
    QList<LifeChoice> choices;
    for (const QVariant &v : m_choices)
        if (v.canConvert<LifeChoice>())
            choices.append(v.value<LifeChoice>());
    QVariantList out;
    for (const Button &b : buttons(choices, plainLook()))
        out.append(QVariantMap{{QStringLiteral("id"), b.id},
                               {QStringLiteral("title"), b.title},
                               {QStringLiteral("bold"), b.bold},
                               {QStringLiteral("textColor"), b.text},
                               {QStringLiteral("fill"), b.fill}});
    return out;
}

} // namespace dunmar
