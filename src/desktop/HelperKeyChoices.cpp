#include "HelperKeyChoices.h"

#include "kit/UiText.h"

namespace dunmar::helperKeys {

QList<KeyChoice> callChoices()
{
    return {{54, uiText("Правый Super")}, {61, uiText("Правый Alt")}, {55, uiText("Левый Super")}};
}

QList<KeyChoice> talkChoices()
{
    return {{61, uiText("Правый Alt")}, {60, uiText("Правый Shift")}, {62, uiText("Правый Ctrl")}};
}

QList<KeyChoice> shownTalkChoices(int callKey)
{
    QList<KeyChoice> shown;
    for (const KeyChoice &choice : talkChoices())
        if (choice.code != callKey)
            shown << choice;
    return shown;
}

QString shownLabel(int callKey)
{
    for (const KeyChoice &choice : callChoices())
        if (choice.code == callKey)
            return choice.label;
    return uiText("Правый Super");
}

QString capText(int callKey)
{
    QString label = shownLabel(callKey);
    for (const char *side : {"Правый ", "Левый "}) {
        const QString prefix = uiText(side);
        if (label.startsWith(prefix))
            return label.mid(prefix.size());
    }
    return label;
}

} // namespace dunmar::helperKeys
