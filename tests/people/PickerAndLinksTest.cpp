#include "PeopleTestSupport.h"

#include "kit/Navigation.h"
#include "people/AcquaintanceSheetModel.h"
#include "people/ContactBook.h"
#include "people/ContactImport.h"
#include "people/ContactPickerModel.h"
#include "people/PeopleListModel.h"
#include "people/PeopleStore.h"
#include "people/PeopleStripModel.h"
#include "people/PhoneActions.h"
#include "platform/PhoneLinks.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString fixture(const char *name)
{
    return QDir(QStringLiteral(PEOPLE_FIXTURES)).filePath(QString::fromLatin1(name));
}

QStringList column(const QAbstractItemModel &m, int role)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.data(m.index(i, 0), role).toString();
    return out;
}

// Records what would be opened; names a handler for the schemes it is given.
class RecordingOpener : public PhoneLinkOpener
{
public:
    QStringList handled;
    QList<QUrl> opened;
    void hasHandler(const QString &scheme, std::function<void(bool)> done) override { done(handled.contains(scheme)); }
    void open(const QUrl &url, std::function<void(bool)> done) override
    {
        opened << url;
        done(true);
    }
};

// Stands in for the app model's follow-up scheduling.
class Scheduler : public QObject
{
    Q_OBJECT
public:
    QList<std::pair<QUuid, int>> calls;
    Q_INVOKABLE void scheduleContactReminder(const QUuid &id, int days) { calls << std::pair{id, days}; }
};

} // namespace

class PickerTest : public ::testing::Test
{
protected:
    bool waitLoaded(ContactPickerModel &m)
    {
        return QTest::qWaitFor([&] { return !m.busy(); }, 10000);
    }
    test::ScopedHome home;
    QString folder = QDir(home.path()).filePath("contacts");
};

TEST_F(PickerTest, ImportsAFileAndSearchesTheBook)
{
    ContactPickerModel picker;
    picker.setFolder(folder);
    QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::Fatal);
    picker.reload();
    ASSERT_TRUE(waitLoaded(picker));
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(picker.emptyText(), QStringLiteral("Контактов пока нет. Добавьте файл vCard (.vcf)"));

    picker.importFile(QUrl::fromLocalFile(fixture("multi.vcf")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.busy() && picker.count() > 0; }, 10000));
    // Two cards that parse (the empty one does not), sorted by name.
    EXPECT_EQ(picker.status(), QStringLiteral("Добавлено контактов: 2"));
    EXPECT_EQ(column(picker, ContactPickerModel::NameRole), QStringList({"Мария Ли", "Ромашка"}));
    // Every number as formatted (one that does not normalise as written), then the e-mail.
    EXPECT_EQ(column(picker, ContactPickerModel::DetailsRole).at(0), QStringLiteral("123 · +7 916 000-00-01 · maria@example.org"));

    picker.setQuery(QStringLiteral("рома"));
    EXPECT_EQ(column(picker, ContactPickerModel::NameRole), QStringList({"Ромашка"}));
    picker.setQuery(QStringLiteral("никто"));
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(picker.emptyText(), QStringLiteral("Никого не нашлось"));

    // A file without cards adds nothing and says why.
    const QString bad = QDir(home.path()).filePath("bad.vcf");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a card");
    }
    picker.setQuery({});
    picker.importFile(QUrl::fromLocalFile(bad));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.status() == QStringLiteral("В файле нет контактов"); }, 10000));
    EXPECT_EQ(QDir(folder).entryList({"*.vcf"}, QDir::Files).size(), 1);
    EXPECT_EQ(picker.count(), 2);
}

TEST_F(PickerTest, HandsTheChosenContactOverOnce)
{
    ContactBook(folder).importFile(fixture("multi.vcf"));
    struct Case {
        bool full;
        const char *email;
    };
    for (const Case &c : {Case{true, "maria@example.org"}, Case{false, ""}}) {
        ContactPickerModel picker;
        picker.setFolder(folder);
        picker.setFull(c.full);
        picker.reload();
        ASSERT_TRUE(waitLoaded(picker));
        QSignalSpy picked(&picker, &ContactPickerModel::picked);
        picker.choose(0);
        picker.choose(1); // a second choice from the same picker hands over nothing
        picker.choose(99);
        ASSERT_EQ(picked.count(), 1);
        // The mobile-typed number does not normalise, so it gives no phone (the others are not tried).
        EXPECT_EQ(picked.first().at(0).toString(), QStringLiteral("Мария Ли"));
        EXPECT_EQ(picked.first().at(1).toString(), QString());
        EXPECT_EQ(picked.first().at(2).toString(), QString::fromUtf8(c.email));
        EXPECT_EQ(column(picker, ContactPickerModel::DetailsRole).at(0).contains("@"), c.full);
    }
}

TEST_F(PickerTest, APickedContactReachesTheSheet)
{
    ContactBook(folder).importFile(fixture("multi.vcf"));
    PeopleStore store(QDir(home.path()).filePath("people.json"));
    Navigation nav;
    AcquaintanceSheetModel sheet(&store, &nav);
    Scheduler scheduler;
    sheet.setScheduler(&scheduler);
    ContactPickerModel picker;
    picker.setFolder(folder);
    QObject::connect(&picker, &ContactPickerModel::picked, &sheet, &AcquaintanceSheetModel::contactPicked);
    picker.reload();
    ASSERT_TRUE(waitLoaded(picker));
    picker.choose(1);
    EXPECT_EQ(sheet.name(), QStringLiteral("Ромашка"));
    EXPECT_EQ(sheet.contactTitle(), QStringLiteral("Ромашка"));
    EXPECT_EQ(sheet.contactDetails(), QStringLiteral("+442079460018")); // the chosen number, no e-mail
    sheet.setFollow(3);
    ASSERT_TRUE(sheet.save());
    ASSERT_EQ(store.count(), 1);
    const Person saved = store.people().first();
    EXPECT_EQ(saved.phone, std::optional<QString>("442079460018"));
    ASSERT_EQ(scheduler.calls.size(), 1);
    EXPECT_EQ(scheduler.calls.first(), (std::pair{saved.id, 3}));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Запомнил: Ромашка"));
}

TEST(ContactFiles, TellsVCardFilesBySuffix)
{
    for (const char *yes : {"/tmp/a.vcf", "/tmp/A.VCF", "/tmp/b.vcard"})
        EXPECT_TRUE(isContactFile(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"/tmp/a.m4a", "/tmp/a.txt", "/tmp/vcf"})
        EXPECT_FALSE(isContactFile(QString::fromLatin1(no))) << no;
}

TEST(ContactFiles, AnOpenedFileIsImportedWithANotice)
{
    test::ScopedHome home;
    Navigation nav;
    importOpenedContacts(fixture("multi.vcf"), &nav);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nav.notice().text.isEmpty(); }, 10000));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Добавлено контактов: 2"));
    EXPECT_EQ(ContactBook(ContactBook::standardFolder()).contacts().size(), 2);
}

TEST(PhoneActionsTest, OpensOnlyWellFormedNumbersWithAHandler)
{
    RecordingOpener opener;
    PhoneLinkOpener::setShared(&opener);
    PhoneActions actions;
    EXPECT_FALSE(actions.call("79161234567")); // no handler known yet
    opener.handled = {"tel", "sms"};
    actions.checkHandlers();
    EXPECT_TRUE(actions.canCall());
    EXPECT_TRUE(actions.canText());

    struct Case {
        const char *stored;
        const char *tel; // empty: nothing opens
    };
    const Case cases[] = {
        {"8 (916) 123-45-67", "tel:+79161234567"},
        {"79161234567", "tel:+79161234567"},
        {"+44 20 7946 0018", "tel:+442079460018"},
        {"12345", ""},                // too short to normalise
        {"+7 916 123 45 67 89 01 23", ""}, // 17 digits: past the link check
        {"tel:+7916;x=1", ""},
    };
    for (const Case &c : cases) {
        opener.opened.clear();
        const bool ok = actions.call(QString::fromUtf8(c.stored));
        EXPECT_EQ(ok, *c.tel != 0) << c.stored;
        EXPECT_EQ(opener.opened.isEmpty() ? QString() : opener.opened.first().toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.tel)) << c.stored;
    }
    opener.opened.clear();
    EXPECT_TRUE(actions.text("8 916 123 45 67", QString::fromUtf8("Привет & пока")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("sms:+79161234567?body=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%26%20%D0%BF%D0%BE%D0%BA%D0%B0"));

    opener.handled = {"tel"};
    actions.checkHandlers();
    EXPECT_FALSE(actions.canText());
    EXPECT_FALSE(actions.text("79161234567"));
    PhoneLinkOpener::setShared(nullptr);
}

TEST(StripModelTest, AFollowUpTurnsDueAtMidnightWithoutAChange)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(test::at(2026, 6, 10, 23, 50));
    PeopleStore store(QDir(home.path()).filePath("people.json"));
    Navigation nav;
    PeopleStripModel strip;
    strip.setNav(&nav);
    strip.setStore(&store);
    Person p = test::person(QStringLiteral("Анна Петрова"));
    p.followUp = test::at(2026, 6, 11);
    store.insertFront(p);
    EXPECT_EQ(strip.people()->rowCount(), 1);
    EXPECT_EQ(strip.followUps()->rowCount(), 0);
    clock->advance(11 * 60 * 1000);
    EXPECT_EQ(strip.followUps()->rowCount(), 1);
    strip.open(p.id);
    EXPECT_EQ(nav.openPerson(), p.id);
}

#include "PickerAndLinksTest.moc"
