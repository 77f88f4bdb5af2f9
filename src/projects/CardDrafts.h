#pragma once

#include <QObject>
#include <QVariant>

namespace dunmar {

// "dunmar.card.sendDrafts": the card editor's send asks the attachments
// section of one card (the object, its id) to attach its pending voice
// memo. Delivered at once on the posting thread, so the memo is on the card
// before the editor goes on.
class CardDrafts : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *name = "dunmar.card.sendDrafts";
    static CardDrafts &shared();
    void post(const QVariant &object) { Q_EMIT sendDrafts(object); }

Q_SIGNALS:
    void sendDrafts(const QVariant &object);
};

} // namespace dunmar
