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

#include <gtest/gtest.h>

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

} // namespace
} // namespace dunmar::test
