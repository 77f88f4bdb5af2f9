#include "team/AssignSuggestions.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

PlanTask task(const char *title, std::optional<qint64> owner, bool done = false)
{
    PlanTask t;
    t.title = QString::fromUtf8(title);
    t.owner = owner;
    t.done = done;
    return t;
}

} // namespace

TEST(AssignSuggestionsTest, OpenOwnedNamedAndNotHandedOut)
{
    Meeting a;
    a.title = "Планёрка";
    a.speakers = {{1, "Dazi", 0}, {2, "Голос 2", 0}, {3, "Speaker 3", 0}, {4, "Speakers", 0}};
    PlanTask handed = task("handed", 1);
    a.stages = {PlanStage{}, PlanStage{}};
    a.stages[0].tasks = {task("ok", 1), task("done", 1, true), task("no owner", std::nullopt), task("owner 0", 0),
                         task("voice", 2), task("speaker", 3), handed};
    a.stages[1].tasks = {task("second stage", 4), task("unknown speaker", 9)};
    Meeting b;
    b.title = "Без людей";
    b.stages = {PlanStage{}};
    b.stages[0].tasks = {task("nobody", 1)};

    const QList<AssignSuggestion> s = meetingAssignSuggestions({a, b}, {handed.id});
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].task.title, "ok");
    EXPECT_EQ(s[0].person, "Dazi");
    EXPECT_EQ(s[0].meetingID, a.id);
    EXPECT_EQ(s[0].meetingTitle, "Планёрка");
    EXPECT_EQ(s[1].task.title, "second stage");
    EXPECT_EQ(s[1].person, "Speakers");
}
