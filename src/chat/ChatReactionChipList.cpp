#include "chat/ChatReactionChipList.h"

namespace dunmar {

ChatReactionChipList::ChatReactionChipList(QObject *parent)
    : QObject(parent)
    , m_model(new KeyedListModel({QStringLiteral("emoji"), QStringLiteral("count"), QStringLiteral("mine")}, this))
{
}

void ChatReactionChipList::setChips(const QVariantList &chips)
{
    if (chips == m_chips)
        return;
    m_chips = chips;
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(chips.size());
    keys.reserve(chips.size());
    for (const QVariant &chip : chips) {
        QVariantMap row = chip.toMap();
        keys.append(row.value(QStringLiteral("emoji")).toString());
        row.insert(QStringLiteral("id"), keys.last());
        rows.append(row);
    }
    m_model->setRows(rows, keys);
    Q_EMIT chipsChanged();
}

} // namespace dunmar
