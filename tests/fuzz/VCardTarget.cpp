#include "FuzzTargets.h"

#include "people/Phone.h"
#include "people/VCard.h"

namespace dunmar::fuzz {

// A vCard file: every card split off runs from its BEGIN line to its END
// line, and every contact read has a name, a phone or an e-mail, trimmed, with
// its phone the stored form of one of the numbers it lists.
int vcard(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> cards = splitVCards(bytes);
    for (const QByteArray &card : cards) {
        FUZZ_CHECK(card.trimmed().toUpper().startsWith("BEGIN:VCARD"));
        FUZZ_CHECK(card.trimmed().toUpper().endsWith("END:VCARD"));
        FUZZ_CHECK(card.size() <= bytes.size() + 1);
    }
    const QList<VCardContact> contacts = readVCards(bytes);
    FUZZ_CHECK(contacts.size() <= cards.size());
    for (const VCardContact &c : contacts) {
        FUZZ_CHECK(!c.name.isEmpty() || !c.phones.isEmpty() || c.email);
        FUZZ_CHECK(c.name == c.name.trimmed());
        FUZZ_CHECK(!c.email || !c.email->isEmpty());
        for (const QString &phone : c.phones)
            FUZZ_CHECK(!phone.isEmpty());
        if (c.phone) {
            FUZZ_CHECK(c.phone->size() >= 10);
            for (QChar ch : *c.phone)
                FUZZ_CHECK(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
            bool listed = false;
            for (const QString &phone : c.phones)
                listed = listed || normalizePhone(phone) == c.phone;
            FUZZ_CHECK(listed);
        }
    }
    return contacts.isEmpty() ? 0 : 1;
}

} // namespace dunmar::fuzz
