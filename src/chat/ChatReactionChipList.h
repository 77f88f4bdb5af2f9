#pragma once

#include "kit/KeyedListModel.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// A strip's chips as rows keyed by emoji, so a chip that stays keeps its
// delegate and only chips that come or go are made or dropped.
class ChatReactionChipList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList chips READ chips WRITE setChips NOTIFY chipsChanged)
    Q_PROPERTY(dunmar::KeyedListModel *model READ model CONSTANT)
public:
    explicit ChatReactionChipList(QObject *parent = nullptr);

    QVariantList chips() const { return m_chips; }
    void setChips(const QVariantList &chips);
    KeyedListModel *model() const { return m_model; }

Q_SIGNALS:
    void chipsChanged();

private:
    QVariantList m_chips;
    KeyedListModel *m_model;
};

} // namespace dunmar
