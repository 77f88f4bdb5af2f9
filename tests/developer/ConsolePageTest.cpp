// The console page in a window over the test back end: by mouse and keyboard
// a computer is chosen, a quick command fills the field, Return sends it into
// the chosen folder, and the card's stop button stops the job; another
// computer chosen takes the cards away.
#include "../computer/LinkFixture.h"

#include "developer/ConsoleModel.h"
#include "platform/Keychain.h"
#include "support/QuickItems.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace dunmar::test {
namespace {

// The page's console uses the program's vault, which reads the process
// keychain: here that is the fixture's.
class FixtureKeychain final : public Keychain
{
public:
    explicit FixtureKeychain(Keychain &to) : m_to(to) {}
    Status read(const QString &s, const QString &a, QByteArray *v) override { return m_to.read(s, a, v); }
    Status write(const QString &s, const QString &a, const QByteArray &v) override { return m_to.write(s, a, v); }
    Status remove(const QString &s, const QString &a) override { return m_to.remove(s, a); }

private:
    Keychain &m_to;
};

class ConsolePageTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        Keychain::setShared(std::make_unique<FixtureKeychain>(keychain));
    }
    void TearDown() override
    {
        page.reset();
        Keychain::setShared(std::make_unique<MemoryKeychain>());
        LinkFixture::TearDown();
    }
    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        // Laid out before it is clicked: the window polishes its layouts before it renders.
        ASSERT_TRUE(waitFor([&] { return item->isVisible() && item->width() > 0; }));
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        ASSERT_TRUE(waitFor([&] { return frames.size() > 0; }));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item));
    }
    QQuickItem *item(const QString &name) { return findItem(page.get(), name); }

    QQuickWindow window;
    QQmlEngine engine;
    QQmlPropertyMap app;
    std::unique_ptr<QQuickItem> page;
};

TEST_F(ConsolePageTest, AChosenComputerTakesAQuickCommandByKeyboardAndItsJobIsStoppedByMouse)
{
    auto mini = connectComputer(sealingHost, {QStringLiteral("~/Projects/site")});
    ASSERT_TRUE(mini);
    const QString miniId = link->computers().constFirst().id;
    auto laptop = connectComputer(QStringLiteral("laptop.local|x64|node 18|e2e"), {QStringLiteral("/srv")}, true);
    ASSERT_TRUE(laptop);

    app.insert(QStringLiteral("cloud"), QVariant::fromValue<QObject *>(cloud.get()));
    window.resize(720, 800);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Developer/ConsolePage.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    page.reset(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)}})));
    ASSERT_NE(page, nullptr) << component.errorString().toStdString();
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(720, 800));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *console = page->findChild<developer::ConsoleModel *>(QStringLiteral("consoleModel"));
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("computer_") + miniId) != nullptr; })) << "no computer choice";
    EXPECT_TRUE(console->shown());

    click(item(QStringLiteral("computer_") + miniId));
    ASSERT_TRUE(waitFor([&] { return console->computerName() == QStringLiteral("mac-mini"); }));
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("folder_0")) && item(QStringLiteral("folder_0"))->isVisible(); }));
    click(item(QStringLiteral("folder_0")));
    EXPECT_EQ(console->folder(), QStringLiteral("~/Projects/site"));

    const QString quick = QStringLiteral("Найди все TODO в проекте и сгруппируй");
    click(item(QStringLiteral("quick_") + quick));
    QQuickItem *field = item(QStringLiteral("taskField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); }));
    EXPECT_EQ(field->property("text").toString(), quick);
    EXPECT_EQ(backend.count(QStringLiteral("agentSend")), 0);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return console->jobs()->count() == 1; }));
    EXPECT_EQ(field->property("text").toString(), QString());

    const auto tasks = mini->work([](const StandInAgent::Task &) { return QString(); });
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].envelope.value("text").toString(), quick);
    EXPECT_EQ(tasks[0].envelope.value("dir").toString(), QStringLiteral("~/Projects/site"));
    // The agent took it: the card says so at the next poll, and stops it.
    backend.agents[account].jobs[0].insert(QStringLiteral("status"), QStringLiteral("running"));
    clock->advance(developer::ConsoleModel::pollMs);
    const QString id = console->jobs()->get(0).value("id").toString();
    ASSERT_TRUE(waitFor([&] { return console->jobs()->get(0).value("kind") == QStringLiteral("running"); }));
    QQuickItem *card = item(QStringLiteral("job_") + id);
    ASSERT_NE(card, nullptr);
    click(findItem(card, QStringLiteral("stopJob")));
    ASSERT_TRUE(waitFor([&] { return backend.count(QStringLiteral("agentCancel")) == 1; }));
    ASSERT_TRUE(waitFor([&] {
        const auto *line = findItem(card, QStringLiteral("jobLine"));
        return line && line->property("text").toString().startsWith(QStringLiteral("останавливается"));
    }));

    // A second task answered: a click opens its card, and the answer is copied by mouse.
    console->state()->setTask(QStringLiteral("Обнови зависимости"));
    field->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return console->jobs()->count() == 2; }));
    mini->work([](const StandInAgent::Task &) { return QStringLiteral("Обновил три пакета"); });
    clock->advance(developer::ConsoleModel::pollMs);
    ASSERT_TRUE(waitFor([&] { return console->jobs()->get(0).value("kind") == QStringLiteral("done"); }));
    QQuickItem *answered = item(QStringLiteral("job_") + console->jobs()->get(0).value("id").toString());
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(findItem(answered, QStringLiteral("copyAnswer")), nullptr); // closed: not made
    click(findItem(answered, QStringLiteral("jobText")));
    ASSERT_TRUE(waitFor([&] { return findItem(answered, QStringLiteral("copyAnswer")) != nullptr; }));
    EXPECT_EQ(findItem(answered, QStringLiteral("jobAnswer"))->property("text").toString(), QStringLiteral("Обновил три пакета"));
    click(findItem(answered, QStringLiteral("copyAnswer")));
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("Обновил три пакета"); }));
    EXPECT_EQ(findItem(answered, QStringLiteral("copyAnswer"))->property("text").toString(), QStringLiteral("Скопировано"));

    // The laptop chosen by mouse has no jobs: the mini's cards, kept for reuse,
    // no longer show (nor reach the accessible tree).
    const auto others = link->computers();
    const auto other = std::find_if(others.begin(), others.end(), [&](const auto &c) { return c.id != miniId; });
    ASSERT_NE(other, others.end());
    click(item(QStringLiteral("computer_") + other->id));
    ASSERT_TRUE(waitFor([&] { return console->jobs()->count() == 0; }));
    EXPECT_TRUE(waitFor([&] {
        const auto shown = visibleItems(page.get());
        return std::none_of(shown.begin(), shown.end(),
                            [](QQuickItem *i) { return i->objectName().startsWith(QStringLiteral("job_")); });
    }));
}

} // namespace
} // namespace dunmar::test
