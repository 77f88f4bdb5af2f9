// The call history page's model as QML makes it: the program's shared
// history and engine taken up, its models and cards readable from bindings.
#include "CallEngineFixture.h"
#include "calls/CallLog.h"
#include "calls/views/CallsViewModel.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

TEST(CallsViewModelInQml, TakesTheSharedHistoryAndEngine)
{
    dunmar::test::ScopedHome home;
    ScopedVirtualClock clock;
    test::Engine engine;
    CallManager::setShared(engine.m.get());
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&qml);
    component.setData(R"(
import QtQuick
import Dunmar.Calls
Item {
    property alias page: page
    property string line1: page.todayCard.line1 ?? ""
    property int sectionCount: page.sections.count
    CallsViewModel { id: page; active: true }
}
)", QUrl(QStringLiteral("qrc:/test/CallsPage.qml")));
    std::unique_ptr<QObject> root(component.create());
    for (const auto &error : component.errors())
        ADD_FAILURE() << error.toString().toStdString();
    ASSERT_TRUE(root);
    auto *page = root->property("page").value<CallsViewModel *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->log(), CallLog::shared());
    EXPECT_EQ(page->engine(), engine.m.get());

    CallLog::Entry missed;
    missed.name = QStringLiteral("Борис");
    missed.peers = {QStringLiteral("bob")};
    missed.startedAt = clock->now().addSecs(-60);
    missed.outcome = CallLog::Outcome::Missed;
    CallLog::shared()->add(missed);
    EXPECT_EQ(root->property("line1").toString(), "Пропущено сегодня: 1");
    EXPECT_EQ(root->property("sectionCount").toInt(), 1);
    EXPECT_EQ(CallLog::shared()->unseenMissedCount(), 0) << "the page is in front";
    CallLog::shared()->remove(missed.id);
    CallLog::shared()->flush();
    CallManager::setShared(nullptr);
}

} // namespace
} // namespace dunmar::calls
