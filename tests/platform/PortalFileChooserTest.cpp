// Runs inside its own dbus-run-session: a stand-in portal on the session bus
// answers "SaveFile" as the desktop's would, on the request object whose path
// the caller worked out.
#include "platform/PortalFileChooser.h"

#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString kPortalService = QStringLiteral("org.dunmar.test.portal");

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    QString title;
    QVariantMap options;
    QString requestPath;
    QString sender;
    bool refuse = false;

    // Answers the open request: 0 with the uris, 1 cancelled, 2 ended.
    void answer(uint code, const QStringList &uris = {})
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << QVariantMap{{QStringLiteral("uris"), uris}};
        QDBusConnection::sessionBus().send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath SaveFile(const QString &, const QString &title_, const QVariantMap &options_, const QDBusMessage &message)
    {
        if (refuse) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("нельзя")));
            return {};
        }
        title = title_;
        options = options_;
        sender = message.service();
        QString who = sender;
        who.remove(0, 1).replace(u'.', u'_');
        requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/") + who + u'/'
                      + options.value(QStringLiteral("handle_token")).toString();
        return QDBusObjectPath(requestPath);
    }
};

} // namespace

class PortalFileChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(kPortalService));
        ASSERT_TRUE(QDBusConnection::sessionBus().registerObject("/org/freedesktop/portal/desktop", &portal,
                                                                 QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/portal/desktop");
        QDBusConnection::sessionBus().unregisterService(kPortalService);
    }
    FakePortal portal;
};

TEST_F(PortalFileChooserTest, AsksWithTheNameAndFolderAndReadsEachAnswer)
{
    // A second connection, so the call really crosses the bus.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "chooser-client");
    PortalFileChooser chooser(client, kPortalService);
    EXPECT_TRUE(chooser.available());
    EXPECT_FALSE(PortalFileChooser(client, QStringLiteral("org.dunmar.test.none")).available());

    const struct {
        uint code;
        QStringList uris;
        PortalFileChooser::Answer::Kind kind;
        QString path;
    } cases[] = {
        {0, {QStringLiteral("file:///home/u/%D0%94%D0%BE%D0%BA/plan.pdf")}, PortalFileChooser::Answer::Kind::Chosen,
         QStringLiteral("/home/u/Док/plan.pdf")},
        {1, {}, PortalFileChooser::Answer::Kind::Cancelled, {}},
        {0, {QStringLiteral("sftp://host/plan.pdf")}, PortalFileChooser::Answer::Kind::Cancelled, {}},
        {2, {}, PortalFileChooser::Answer::Kind::Failed, {}},
    };
    int reached = 0;
    for (const auto &c : cases) {
        std::optional<PortalFileChooser::Answer> got;
        portal.requestPath.clear();
        ASSERT_TRUE(chooser.askSave(QStringLiteral("Сохранить как…"), QStringLiteral("Протокол.pdf"),
                                    QStringLiteral("/home/u/Документы"),
                                    [&](PortalFileChooser::Answer a) { got = a; }));
        EXPECT_FALSE(chooser.askSave({}, {}, {}, [](PortalFileChooser::Answer) {})) << "one question at a time";
        ASSERT_TRUE(test::waitFor([&] { return !portal.requestPath.isEmpty(); }));
        EXPECT_EQ(portal.title, QStringLiteral("Сохранить как…"));
        EXPECT_EQ(portal.options.value("current_name").toString(), QStringLiteral("Протокол.pdf"));
        EXPECT_EQ(portal.options.value("current_folder").toByteArray(), QByteArray("/home/u/Документы\0", 27));
        test::pause(50); // the answer after the reply, as a person takes a while
        portal.answer(c.code, c.uris);
        ASSERT_TRUE(test::waitFor([&] { return got.has_value(); })) << c.code;
        EXPECT_EQ(got->kind, c.kind) << c.code;
        EXPECT_EQ(got->path, c.path) << c.code;
        ++reached;
    }
    EXPECT_EQ(reached, 4);
}

TEST_F(PortalFileChooserTest, APortalThatRefusesIsAFailure)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "chooser-client2");
    PortalFileChooser chooser(client, kPortalService);
    portal.refuse = true;
    std::optional<PortalFileChooser::Answer> got;
    ASSERT_TRUE(chooser.askSave(QStringLiteral("t"), QStringLiteral("a.txt"), {}, [&](PortalFileChooser::Answer a) { got = a; }));
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->kind, PortalFileChooser::Answer::Kind::Failed);
}

#include "PortalFileChooserTest.moc"
