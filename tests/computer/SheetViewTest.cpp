#include "computer/ComputerSheetModel.h"
#include "kit/KeyedListModel.h"
#include "kit/Theme.h"

#include "cloud/DataVault.h"
#include "cloud/CloudTestSupport.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace dunmar::test {
namespace {

// The names of the items under an item that assistive tools read, depth first.
void accessibleTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible())
        return;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out << text.toString();
    for (QQuickItem *child : item->childItems())
        accessibleTexts(child, out);
}

QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

TEST(SheetViewTest, TheCardDrawsItsRowsAndKeepsTheOwnProgramFieldWhileTyping)
{
    registerAppFonts();
    MemoryKeychain keychain;
    DataVault vault(SettingsSuite::standard(), &keychain);
    computer::ComputerSheetModel sheet(&vault, SettingsSuite::standard(), nullptr);
    ASSERT_GT(sheet.guide()->count(), 10);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Computer\nComputerGuide { width: 700 }",
                      QUrl(QStringLiteral("qrc:/computer-test.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("sheet"),
                                                                             QVariant::fromValue(&sheet)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *card = qobject_cast<QQuickItem *>(object.get());
    QStringList texts;
    accessibleTexts(card, texts);
    EXPECT_TRUE(texts.contains(QStringLiteral("sudo apt install nodejs npm"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Получить ключ компьютера"))) << texts.join(u'|').toStdString();
    EXPECT_GT(card->implicitHeight(), 400);

    sheet.setAgent(QStringLiteral("custom"));
    QQuickItem *field = itemNamed(card, QStringLiteral("ownProgram"));
    ASSERT_TRUE(field);
    sheet.setCustomCommand(QStringLiteral("o"));
    sheet.setCustomCommand(QStringLiteral("ol"));
    EXPECT_EQ(itemNamed(card, QStringLiteral("ownProgram")), field);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ol"));
    for (const QQmlError &w : warnings)
        ADD_FAILURE() << w.toString().toStdString();
}

// Where an item shows in the sheet's scroller.
double shownAt(QQuickItem *item, QQuickItem *list)
{
    return item->mapToItem(list, QPointF(0, 0)).y();
}

TEST(SheetViewTest, WhatTheViewShowsStaysInPlaceWhileTheTopAboveTheCardsChangesHeight)
{
    registerAppFonts();
    MemoryKeychain keychain;
    DataVault vault(SettingsSuite::standard(), &keychain);
    computer::ComputerSheetModel sheet(&vault, SettingsSuite::standard(), nullptr);
    sheet.setAgent(QStringLiteral("claude"));
    QList<QVariantMap> cards;
    QStringList ids;
    for (int i = 0; i < 40; ++i) {
        computer::ComputerJob job;
        job.id = QStringLiteral("job-%1").arg(i);
        job.text = QStringLiteral("Задача %1").arg(i);
        job.status = QStringLiteral("queued");
        cards << computer::jobCard(job);
        ids << job.id;
    }
    sheet.jobs()->setRows(cards, ids);

    QQuickWindow window;
    window.resize(640, 900);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Computer\nComputerSheetList {}", QUrl(QStringLiteral("qrc:/sheet-list-test.qml")));
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}})));
    ASSERT_TRUE(list) << component.errorString().toStdString();
    list->setParentItem(window.contentItem());
    list->setSize(QSizeF(640, 900));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A frame drawn: the lists have laid out what the last change asked for.
    auto settle = [&] {
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        EXPECT_TRUE(waitFor([&] { return frames.size() > 0; }));
    };
    QQuickItem *top = itemNamed(list.get(), QStringLiteral("sheetHead"));
    ASSERT_TRUE(top);
    auto card = [&](int i) { return itemNamed(list.get(), QStringLiteral("job_job-%1").arg(i)); };
    ASSERT_TRUE(waitFor([&] { return card(0) != nullptr; }));
    // Only the cards near the view are made.
    EXPECT_EQ(card(39), nullptr);
    auto contentY = [&] { return list->property("contentY").toDouble(); };
    auto end = [&] { return std::max(0.0, list->property("contentHeight").toDouble() - 900); };

    // Scrolled to the end, the last card shows whole at the view's foot.
    for (int step = 0; step < 100 && contentY() < end(); ++step) {
        list->setProperty("contentY", std::min(contentY() + 240, end()));
        settle();
    }
    ASSERT_TRUE(card(39));
    const double last = shownAt(card(39), list.get()) + card(39)->height();
    EXPECT_GT(last, 800);
    EXPECT_LE(last, 900);

    // Claude's steps (the npm install and the login) come into the setup
    // card and go again with the own program. The view stays where it
    // stands, as a plain column would: what shows of the top keeps its
    // place, the cards below it move by what the top gained or lost; at the
    // end of a sheet without cards that grows shorter, the view is at the new end.
    // (Among the cards only the top's growing: shrinking, it takes them out of sight.)
    enum Start { AtTop, InTheTop, AmongCards, AtEnd };
    struct Case { Start start; QString from; QString to; bool noJobs = false; };
    const QList<Case> cases{
        {AtTop, QStringLiteral("claude"), QStringLiteral("custom"), true},
        {AtTop, QStringLiteral("custom"), QStringLiteral("claude"), true},
        {InTheTop, QStringLiteral("claude"), QStringLiteral("custom"), true},
        {InTheTop, QStringLiteral("custom"), QStringLiteral("claude"), true},
        {AtEnd, QStringLiteral("claude"), QStringLiteral("custom"), true},
        {AtTop, QStringLiteral("claude"), QStringLiteral("custom")},
        {AtTop, QStringLiteral("custom"), QStringLiteral("claude")},
        {InTheTop, QStringLiteral("claude"), QStringLiteral("custom")},
        {InTheTop, QStringLiteral("custom"), QStringLiteral("claude")},
        {AmongCards, QStringLiteral("custom"), QStringLiteral("claude")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " to " << c.to.toStdString() << " no jobs " << c.noJobs);
        sheet.jobs()->setRows(c.noJobs ? QList<QVariantMap>() : cards, c.noJobs ? QStringList() : ids);
        sheet.setAgent(c.from);
        list->setProperty("contentY", 0);
        settle();
        if (c.start == InTheTop)
            list->setProperty("contentY", 150);
        if (c.start == AmongCards)
            list->setProperty("contentY", top->height() + 600);
        if (c.start == AtEnd)
            list->setProperty("contentY", end());
        settle();
        // The card at the view's top edge.
        QQuickItem *kept = top;
        for (int i = 0; c.start == AmongCards && i < 40; ++i)
            if (card(i) && shownAt(card(i), list.get()) > -80 && shownAt(card(i), list.get()) <= 0)
                kept = card(i);
        ASSERT_NE(kept, c.start == AmongCards ? top : nullptr);
        const double before = shownAt(kept, list.get());
        const double headBefore = top->height();
        const QString key = kept->property("key").toString();
        sheet.setAgent(c.to);
        ASSERT_TRUE(waitFor([&] { return top->height() != headBefore; }));
        settle();
        const double delta = top->height() - headBefore;
        if (c.start == AtEnd) {
            EXPECT_NEAR(contentY(), end(), 0.5);
            EXPECT_GT(contentY(), 0);
            continue;
        }
        if (c.start == AmongCards)
            kept = card(key.mid(4).toInt());
        ASSERT_TRUE(kept);
        EXPECT_NEAR(shownAt(kept, list.get()), before + (c.start == AmongCards ? delta : 0), 0.5);
        if (c.start != AmongCards && !c.noJobs) {
            EXPECT_NEAR(shownAt(card(0), list.get()), shownAt(top, list.get()) + top->height(), 0.5);
        }
    }
    for (const QQmlError &w : warnings)
        ADD_FAILURE() << w.toString().toStdString();
}

} // namespace
} // namespace dunmar::test
