// What the plan screen keeps between changes (the transcript's rows, the
// turns' keyword index, each source block's turn) against what a screen and
// a block made afresh show, over a seeded run of changes to one meeting.
#include "plans/PlanScreenModel.h"
#include "plans/PlansTestSupport.h"
#include "plans/QuoteLocator.h"
#include "plans/TaskSourceModel.h"

#include "kit/Navigation.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace dunmar;

namespace {

QString key(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

const QStringList words{"договор", "бюджет", "пятница", "отчёт", "клиент", "поставка", "оплата",
                        "макет", "реклама", "склад", "налог", "юрист", "и", "это", "завтра"};

class Changes
{
public:
    explicit Changes(quint32 seed) : m_rng(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(m_rng.bounded(n)); }
    QString phrase(int most)
    {
        QStringList out;
        for (int n = 1 + below(most); n > 0; --n)
            out << words[below(int(words.size()))];
        return out.join(u' ');
    }

private:
    QRandomGenerator m_rng;
};

Meeting startingMeeting(Changes &r)
{
    Meeting m;
    m.title = "Планёрка";
    m.createdAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, "Я", 0}, {1, "Марина", 1}};
    for (int i = 0; i < 30; ++i)
        m.turns << Turn{i, i % 3, i * 5.0, i * 5.0 + 4, r.phrase(8) + u'.', {}};
    for (int s = 0; s < 3; ++s) {
        QList<PlanTask> tasks;
        for (int t = 0; t < 3; ++t) {
            PlanTask task = test::planTask(r.phrase(3));
            if (r.below(2))
                task.quote = r.phrase(6);
            task.owner = r.below(3);
            tasks << task;
        }
        m.stages << test::planStage(r.phrase(2), tasks);
    }
    return m;
}

} // namespace

TEST(PlanCacheRandom, KeptAnswersEqualThoseMadeAfresh)
{
    test::ScopedHome home;
    Navigation nav;
    MeetingStore meetings(home.path() + "/meetings");
    ASSERT_TRUE(test::waitFor([&] { return meetings.isLoaded(); }));
    TeamStore team(home.path() + "/team.json");
    Changes r(0x26);
    const Meeting start = startingMeeting(r);
    const QUuid id = start.id;
    meetings.put(start);

    PlanScreenModel kept;
    kept.setNav(&nav);
    kept.setMeetings(&meetings);
    kept.setTeam(&team);
    kept.setMeetingId(key(id));
    // One source block per task, made when the task first shows, kept since.
    std::map<QUuid, std::unique_ptr<TaskSourceModel>> blocks;

    test::ReachCount reach;
    for (int step = 0; step < 300; ++step) {
        const Meeting now = *meetings.find(id);
        const QList<PlanTask> tasks = now.allTasks();
        const PlanTask some = tasks.isEmpty() ? PlanTask{} : tasks[r.below(int(tasks.size()))];
        switch (r.below(10)) {
        case 0:
        case 1:
            kept.toggleDone(key(some.id));
            break;
        case 2:
            meetings.renameSpeaker(r.below(2), id, r.phrase(1));
            break;
        case 3:
            meetings.update(id, [&](Meeting &m) {
                if (!m.turns.isEmpty())
                    m.turns[r.below(int(m.turns.size()))].text = r.phrase(8);
            });
            break;
        case 4:
            meetings.update(id, [&](Meeting &m) {
                if (r.below(2) && m.turns.size() > 2)
                    m.turns.removeAt(r.below(int(m.turns.size())));
                else
                    m.turns << Turn{m.turns.size() + step * 100, r.below(3), 200.0 + step, 204.0 + step, r.phrase(8), {}};
            });
            break;
        case 5:
            // The same turns arrive as another copy (a sync, a re-read).
            meetings.update(id, [&](Meeting &m) { m.turns = QList<Turn>(m.turns.begin(), m.turns.end()); });
            break;
        case 6:
            meetings.update(id, [&](Meeting &m) {
                if (m.stages.isEmpty())
                    m.stages << test::planStage(r.phrase(2), {});
                PlanStage &s = m.stages[r.below(int(m.stages.size()))];
                if (r.below(2) && s.tasks.size() > 1)
                    s.tasks.removeAt(r.below(int(s.tasks.size())));
                else
                    s.tasks << test::planTask(r.phrase(3));
                if (!s.tasks.isEmpty())
                    s.tasks.last().quote = r.phrase(6);
            });
            break;
        case 7:
            if (kept.selecting() && r.below(3))
                kept.toggleSelected(key(some.id));
            else
                kept.toggleSelectionMode();
            break;
        case 8:
            if (const auto d = team.delegationForPlanTask(some.id)) {
                team.remove(d->id);
            } else {
                Delegation made = Delegation::make(some.title, r.phrase(1));
                made.planTaskID = some.id;
                made.meetingID = id;
                team.insertFront(made);
            }
            break;
        default:
            meetings.update(id, [&](Meeting &m) {
                if (!m.stages.isEmpty() && !m.stages[0].tasks.isEmpty())
                    m.stages[0].tasks[0].title = r.phrase(3);
            });
            break;
        }

        const Meeting *m = meetings.find(id);
        ASSERT_TRUE(m);
        const QList<PlanTask> shown = m->allTasks();
        reach.count(!shown.isEmpty() && !m->turns.isEmpty());
        if (shown.isEmpty() || m->turns.isEmpty())
            continue;

        PlanScreenModel fresh;
        fresh.setNav(&nav);
        fresh.setMeetings(&meetings);
        fresh.setTeam(&team);
        fresh.setMeetingId(key(id));
        if (kept.selecting()) {
            fresh.toggleSelectionMode();
            for (const QUuid &t : kept.selectedIds())
                fresh.toggleSelected(key(t));
        }
        ASSERT_EQ(kept.view(), fresh.view()) << "step " << step;
        ASSERT_EQ(kept.planRows()->rows(), fresh.planRows()->rows()) << "step " << step;
        ASSERT_EQ(kept.transcript()->rows(), fresh.transcript()->rows()) << "step " << step;

        const std::shared_ptr<const TurnKeywordIndex> index = meetings.turnIndex(*m);
        for (const PlanTask &t : shown) {
            const std::optional<qsizetype> turn = sourceTurnIndex(t, m->turns);
            ASSERT_EQ(index->sourceTurn(t), turn) << "step " << step;
            std::unique_ptr<TaskSourceModel> &block = blocks[t.id];
            if (!block) {
                block = std::make_unique<TaskSourceModel>();
                block->setNav(&nav);
                block->setMeetings(&meetings);
                block->setMeetingId(key(id));
                block->setTaskId(key(t.id));
            }
            ASSERT_EQ(block->hasTurn(), turn.has_value()) << "step " << step;
            ASSERT_EQ(block->time(), turn ? m->turns[*turn].timeText() : QString()) << "step " << step;
            ASSERT_EQ(block->quote(), turn ? quoteLocator::quoteText(t, m->turns[*turn].text) : QString())
                << "step " << step;
        }
    }
    // Stages keep a task and the transcript two turns, so every step is checked.
    EXPECT_EQ(reach.reached, 300) << reach.reached << " of " << reach.tried;
    meetings.flush();
}
