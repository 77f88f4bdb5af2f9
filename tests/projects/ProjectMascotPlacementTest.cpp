// Where the boards place their mascots: one in every row of the projects home
// and one in the open board's header, as a shown window builds them.
#include "mascot/MascotLook.h"
#include "mascot/ProjectMascot.h"
#include "kit/Navigation.h"
#include "platform/SettingsSuite.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectTemplate.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

#include "ProjectsTestSupport.h"
#include "support/TestSupport.h"

using namespace dunmar;
using namespace dunmar::test;

namespace {

class MascotPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        SettingsSuite::standard()->remove(QLatin1String(mascot::styleKey));
    }
    void TearDown() override
    {
        root.reset();
        SettingsSuite::standard()->remove(QLatin1String(mascot::styleKey));
        SettingsSuite::resetShared();
    }

    // `view` of Dunmar.Projects with the test's navigation and store as its app.
    void show(const QByteArray &view)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("testNav"), &nav);
        engine.rootContext()->setContextProperty(QStringLiteral("testStore"), &store);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Projects\n"
                          "Window { width: 900; height: 700; visible: true\n"
                          "  QtObject { id: app; property var nav: testNav; property var projects: testStore; property var boards: null }\n"
                          + view + "\n}",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    }
    QList<ProjectMascot *> mascots(const QString &name)
    {
        QList<ProjectMascot *> out;
        collect(qobject_cast<QQuickWindow *>(root.get())->contentItem(), name, out);
        return out;
    }
    static void collect(QQuickItem *item, const QString &name, QList<ProjectMascot *> &out)
    {
        if (auto *m = qobject_cast<ProjectMascot *>(item); m && m->objectName() == name)
            out << m;
        for (QQuickItem *child : item->childItems())
            collect(child, name, out);
    }
    Project board(const QString &name, const QString &icon)
    {
        Project p = store.create(name, ProjectTemplate::byId(QStringLiteral("sales")));
        store.updateBoard(p.id, [&](Project &b) { b.icon = icon; });
        return p;
    }

    ScopedHome home;
    Navigation nav;
    ProjectStore store{QDir(home.path()).filePath(QStringLiteral("projects.json"))};
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

TEST_F(MascotPlacement, EveryRowHasAnIdleMascotOfItsBoardsKind)
{
    board(QStringLiteral("Разработка сайта"), QStringLiteral("megaphone"));
    board(QStringLiteral("Devices"), QStringLiteral("folder"));
    show("ProjectsHome { width: 600; app: app }");
    const QList<ProjectMascot *> rows = mascots(QStringLiteral("projectRowMascot"));
    ASSERT_EQ(rows.size(), 2);
    QStringList kinds;
    for (ProjectMascot *m : rows) {
        kinds << m->kindName();
        EXPECT_EQ(m->size(), 50);
        EXPECT_EQ(m->mood(), QStringLiteral("idle"));
        EXPECT_FALSE(m->nightNap()); // the rows never nap
        EXPECT_TRUE(m->isVisible());
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("general"), QStringLiteral("marketing")}));

    // Mascots hidden: the rows have none.
    SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), QStringLiteral("none"));
    for (ProjectMascot *m : rows) {
        EXPECT_FALSE(m->shown());
        EXPECT_FALSE(m->isVisible());
    }
}

TEST_F(MascotPlacement, TheHeaderMascotNapsWhereAllowedAndIsProudWhenAllIsDone)
{
    const Project p = board(QStringLiteral("Отчётность за квартал"), QStringLiteral("folder"));
    engine.rootContext()->setContextProperty(QStringLiteral("boardId"), json::fromUuid(p.id));
    show("ProjectBoard { width: 800; height: 600; app: app; projectId: boardId }");
    const QList<ProjectMascot *> header = mascots(QStringLiteral("boardMascot"));
    ASSERT_EQ(header.size(), 1);
    ProjectMascot *m = header.first();
    EXPECT_EQ(m->kind(), ProjectKind::Finance);
    EXPECT_EQ(m->size(), 46);
    EXPECT_TRUE(m->nightNap());
    EXPECT_EQ(m->mood(), QStringLiteral("idle"));
    EXPECT_EQ(m->parentItem()->height(), 38);

    // Every card moved to the last column: proud.
    const Project now = *store.find(p.id);
    ASSERT_FALSE(now.cards.isEmpty());
    for (const Project::Card &c : now.cards)
        store.updateBoard(p.id, ProjectStore::moveCard(c.id, now.columns.size() - 1));
    EXPECT_EQ(m->mood(), QStringLiteral("proud"));
    // One card back: idle again.
    store.updateBoard(p.id, ProjectStore::moveCard(now.cards.first().id, 0));
    EXPECT_EQ(m->mood(), QStringLiteral("idle"));
}

} // namespace
