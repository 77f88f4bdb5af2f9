// The permissions page: what each row shows, from the microphone and the
// notification server's answers.
#include "platform/Notifications.h"
#include "settings/PermissionsPageModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// "title: status" of each row, "[Разрешить]" for the one that asks.
QStringList shown(const QList<PermissionRow> &rows)
{
    QStringList out;
    for (const PermissionRow &r : rows)
        out << r.title + ": " + (r.askable ? "[" + r.status + "]" : r.status) + (r.last ? " (last)" : "");
    return out;
}

} // namespace

TEST(PermissionsPage, RowsFollowTheMicrophoneAndTheNotificationServer)
{
    struct Case {
        bool microphone;
        bool notifications;
        QStringList expected;
    };
    const QString reminders = "Напоминания: Разрешено";
    const QString calendar = "Календарь: Разрешено";
    const QString calls = "Записи звонков: Готово (last)";
    const QList<Case> cases{
        {true, true, {"Микрофон и речь: Разрешено", reminders, calendar, "Уведомления: Разрешено", calls}},
        {false, true, {"Микрофон и речь: Нет микрофона", reminders, calendar, "Уведомления: Разрешено", calls}},
        {true, false, {"Микрофон и речь: Разрешено", reminders, calendar, "Уведомления: [Разрешить]", calls}},
        {false, false, {"Микрофон и речь: Нет микрофона", reminders, calendar, "Уведомления: [Разрешить]", calls}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(permissionRows(c.microphone, c.notifications)), c.expected)
            << c.microphone << " " << c.notifications;

    const QList<PermissionRow> rows = permissionRows(false, false);
    QStringList icons;
    for (const PermissionRow &r : rows)
        icons << r.icon;
    EXPECT_EQ(icons, QStringList({"mic", "bell", "calendar", "app.badge", "phone"}));
    EXPECT_FALSE(rows[0].granted);
    EXPECT_TRUE(rows[4].granted);
}

TEST(PermissionsPage, AskingAgainReadsTheServersNewAnswer)
{
    RecordingNotificationCenter center;
    center.showable = false;
    bool microphone = false;
    PermissionsPageModel page([&] { return microphone; }, &center);
    // Until the server answers, notifications read as not allowed.
    EXPECT_EQ(page.rowList()[3].status, "Разрешить");
    ASSERT_TRUE(test::waitFor([&] { return page.rowList()[3].askable; }));

    // Rows that cannot ask do nothing; the notifications row asks anew.
    center.showable = true;
    EXPECT_EQ(center.showableAsks, 1);
    for (int row : {0, 1, 2, 4, -1, 5})
        page.ask(row);
    EXPECT_EQ(center.showableAsks, 1);
    EXPECT_TRUE(page.rowList()[3].askable);
    page.ask(3);
    EXPECT_EQ(center.showableAsks, 2);
    ASSERT_TRUE(test::waitFor([&] { return page.rowList()[3].status == "Разрешено"; }));
    EXPECT_FALSE(page.rowList()[3].askable);

    // A microphone that turns up.
    EXPECT_EQ(page.rowList()[0].status, "Нет микрофона");
    microphone = true;
    page.refreshMicrophone();
    EXPECT_EQ(page.rowList()[0].status, "Разрешено");
    EXPECT_EQ(page.rows().size(), 5);
}
