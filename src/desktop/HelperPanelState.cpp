#include "HelperPanelState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dunmar {

bool HelperPanelState::busy(const QString &mood)
{
    return mood == QLatin1String("listening") || mood == QLatin1String("thinking") || mood == QLatin1String("recording");
}

QByteArray HelperPanelState::toJson(const QJsonObject &look, bool strict) const
{
    QJsonArray buttons;
    for (const HelperChoice &c : choices)
        buttons.append(QJsonObject {{QStringLiteral("id"), c.id}, {QStringLiteral("title"), c.title}, {QStringLiteral("primary"), c.primary}});
    const QJsonObject update {
        {QStringLiteral("mood"), mood},
        {QStringLiteral("heard"), heard},
        {QStringLiteral("reply"), reply},
        {QStringLiteral("look"), look.isEmpty() ? plainPanelLook() : look},
        {QStringLiteral("strict"), strict},
        {QStringLiteral("choices"), buttons},
    };
    return QJsonDocument(update).toJson(QJsonDocument::Compact);
}

QJsonObject plainPanelLook()
{
    return {{QStringLiteral("form"), QStringLiteral("capsule")}, {QStringLiteral("glow"), 0x9184D9}, {QStringLiteral("eyes"), QStringLiteral("pill")}};
}

} // namespace dunmar
