#include "PeopleTestSupport.h"

#include "people/ContactBook.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QByteArray fixture(const char *name)
{
    return test::readFile(QDir(QStringLiteral(PEOPLE_FIXTURES)).filePath(QString::fromUtf8(name)));
}

} // namespace

TEST(VCardTest, ReadsEachVersion)
{
    struct Case {
        const char *file;
        QString name;
        std::optional<QString> phone;
        std::optional<QString> email;
    };
    const QList<Case> cases = {
        // 2.1: quoted-printable in WINDOWS-1251, bare CELL; N wins over FN.
        {"v21-cp1251.vcf", QStringLiteral("Иван Петров"), QStringLiteral("79161234567"), QStringLiteral("ivan@example.org")},
        // 2.1: 8-bit WINDOWS-1251 without quoted-printable.
        {"v21-8bit.vcf", QStringLiteral("Иван Петров"), QStringLiteral("79167654321"), std::nullopt},
        // 3.0: grouped, lower-case type, a folded number.
        {"v30-grouped.vcf", QStringLiteral("Анна Сидорова"), QStringLiteral("79037654321"), QStringLiteral("anna@example.org")},
        // 4.0 without N: FN, a quoted type list and a tel: URI.
        {"v40-no-n.vcf", QStringLiteral("Ромашка Офис"), QStringLiteral("79265554433"), std::nullopt},
    };
    for (const Case &c : cases) {
        const QList<VCardContact> cards = readVCards(fixture(c.file));
        ASSERT_EQ(cards.size(), 1) << c.file;
        EXPECT_EQ(cards[0].name, c.name) << c.file;
        EXPECT_EQ(cards[0].phone, c.phone) << c.file;
        EXPECT_EQ(cards[0].email, c.email) << c.file;
    }
}

TEST(VCardTest, SplitsMultiCardFiles)
{
    const QByteArray bytes = fixture("multi.vcf");
    EXPECT_EQ(splitVCards(bytes).size(), 3);
    const QList<VCardContact> cards = readVCards(bytes);
    ASSERT_EQ(cards.size(), 2); // the empty card is skipped
    // No N, no FN: the organisation; no mobile: the first number.
    EXPECT_EQ(cards[0].name, QStringLiteral("Ромашка"));
    EXPECT_EQ(cards[0].phone, QStringLiteral("442079460018"));
    // The mobile number is chosen even when it does not normalise; the others are not tried.
    EXPECT_EQ(cards[1].name, QStringLiteral("Мария Ли"));
    EXPECT_EQ(cards[1].phone, std::nullopt);
    EXPECT_EQ(cards[1].phones.size(), 2);
    EXPECT_EQ(cards[1].email, QStringLiteral("maria@example.org"));
}

// A card that is not UTF-8 (after its 8-bit CHARSET lines are converted)
// never reaches the parser, one whose values decode to other bytes is
// refused after it; the cards around them are kept.
TEST(VCardTest, ACardThatIsNotUtf8IsRefusedAndTheOthersKept)
{
    const QByteArray bytes = fixture("broken-utf8.vcf");
    ASSERT_EQ(splitVCards(bytes).size(), 5);
    QStringList refused;
    const QList<VCardContact> cards = readVCards(bytes, &refused);
    QStringList names;
    for (const VCardContact &c : cards)
        names << c.name;
    EXPECT_EQ(names, QStringList({"Пётр Кузнецов", "Olga Lee"}));
    EXPECT_EQ(cards.value(1).email, QStringLiteral("olga@example.org"));
    // The fifth is ASCII, but its quoted-printable name decodes to bytes that are not UTF-8.
    EXPECT_EQ(refused, QStringList({"карточка 2: карточка не в UTF-8", "карточка 3: карточка не в UTF-8",
                                    "карточка 5: значение в карточке не в UTF-8"}));

    QString why;
    EXPECT_FALSE(parseVCard(QByteArray("BEGIN:VCARD\nFN:A\0B\nEND:VCARD\n", 29), &why));
    EXPECT_EQ(why, "в карточке нулевой байт");
    EXPECT_FALSE(parseVCard("BEGIN:VCARD\nVERSION:3.0\nNOTE:x\nEND:VCARD\n", &why));
    EXPECT_EQ(why, "в карточке нет ни имени, ни телефона, ни почты");

    test::ScopedHome home;
    const auto imported = ContactBook(QDir(home.path()).filePath("contacts")).importBytes(bytes);
    EXPECT_EQ(imported.cards, 2);
    EXPECT_EQ(imported.refused, refused);
}

// A line without a colon, without a name after its group, with a parameter
// without name or an unclosed quote is skipped (a lone CR ends a line too),
// the card around it read; a colon inside quotes, a folded line and a
// quoted-printable line's continuation are kept.
TEST(VCardTest, ABrokenLineIsSkipped)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION2.1\r\nitem1.:x\r\nitem2.;TYPE=HOME:y\r\nEMAIL;=x:b@example.org\r\n"
                            "EMAIL;TYPE=\"a\r\nitem3.EMAIL:a@example.org\r\nN;ENCODING=QUOTED-PRINTABLE:=D0=9F=D0=B5=D1=82=D1=80=D0=BE=D0=B2;=\r\n"
                            "=D0=98=D0=B2=D0=B0=D0=BD\r\ngarbage\r\n\r\n"
                            "TEL;TYPE=\"cell,voice\";X-L=\"a:b\":+7 916 123\r\n 45 67\rlone\r\nEND:VCARD\r\n";
    QString why;
    const auto c = parseVCard(card, &why);
    ASSERT_TRUE(c) << why.toStdString();
    EXPECT_EQ(c->name, QStringLiteral("Иван Петров"));
    EXPECT_EQ(c->phones, QStringList({"+7 916 12345 67"}));
    EXPECT_EQ(c->phone, QStringLiteral("79161234567"));
    EXPECT_EQ(c->email, QStringLiteral("a@example.org"));
}

TEST(VCardTest, BookImportsUnderItsOwnNamesAndSearches)
{
    test::ScopedHome home;
    const QString folder = QDir(home.path()).filePath("contacts");
    ContactBook book(folder);

    const QString outside = QDir(home.path()).filePath("../evil name.vcf");
    const auto none = book.importBytes("no cards here");
    EXPECT_EQ(none.cards, 0);
    EXPECT_FALSE(none.error.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    const auto multi = book.importBytes(fixture("multi.vcf"));
    EXPECT_EQ(multi.cards, 2);
    EXPECT_TRUE(multi.stored.startsWith(folder));
    EXPECT_EQ(test::fileMode(multi.stored), 0600);
    EXPECT_EQ(book.importBytes(fixture("v30-grouped.vcf")).cards, 1);
    EXPECT_EQ(book.importFile(QStringLiteral(PEOPLE_FIXTURES "/v21-cp1251.vcf")).cards, 1);
    EXPECT_EQ(book.importFile(outside).cards, 0);

    const QList<VCardContact> all = book.contacts();
    QStringList names;
    for (const VCardContact &c : all)
        names << c.name;
    EXPECT_EQ(names, QStringList({"Анна Сидорова", "Иван Петров", "Мария Ли", "Ромашка"}));

    auto namesOf = [](const QList<VCardContact> &list) {
        QStringList out;
        for (const VCardContact &c : list)
            out << c.name;
        return out;
    };
    EXPECT_EQ(namesOf(ContactBook::search(all, "ПЕТР")), QStringList({"Иван Петров"}));
    EXPECT_EQ(namesOf(ContactBook::search(all, "903 765")), QStringList({"Анна Сидорова"}));
    EXPECT_EQ(namesOf(ContactBook::search(all, "maria@")), QStringList({"Мария Ли"}));
    EXPECT_EQ(ContactBook::search(all, "  ").size(), 4);
}

TEST(VCardTest, ImportsOffTheMainThread)
{
    test::ScopedHome home;
    ContactBook book(QDir(home.path()).filePath("contacts"));
    std::optional<ContactBook::Imported> result;
    QObject context;
    book.importInBackground(QStringLiteral(PEOPLE_FIXTURES "/multi.vcf"), &context, [&](ContactBook::Imported r) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        result = r;
    });
    ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->cards, 2);
    EXPECT_EQ(book.contacts().size(), 2);
}
