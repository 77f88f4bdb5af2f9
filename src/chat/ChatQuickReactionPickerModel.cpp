#include "chat/ChatQuickReactionPickerModel.h"

#include "chat/ChatReactionRules.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

namespace {

const QString quickKey = QStringLiteral("chatQuickReaction");

QString storedChoice()
{
    return chatreact::quickReaction(SettingsSuite::standard()->stringValue(quickKey).value_or(QString()));
}

} // namespace

ChatQuickReactionPickerModel::ChatQuickReactionPickerModel(QObject *parent) : QObject(parent), m_chosen(storedChoice())
{
    // A choice made elsewhere (another window, a synced device) shows at once.
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key != quickKey)
            return;
        const QString now = storedChoice();
        if (now == m_chosen)
            return;
        m_chosen = now;
        Q_EMIT chosenChanged();
    });
}

QStringList ChatQuickReactionPickerModel::choices() const
{
    return chatreact::choices();
}

QString ChatQuickReactionPickerModel::chosen() const
{
    return m_chosen;
}

void ChatQuickReactionPickerModel::choose(const QString &emoji)
{
    if (!chatreact::choices().contains(emoji))
        return;
    SettingsSuite::standard()->setValue(quickKey, emoji);
}

} // namespace dunmar
