#include "model/AppModel.h"

#include "briefings/week/WeekFigures.h"
#include "briefings/week/WeekReportPdf.h"

namespace dunmar {

// The week's figures over the tasks, meetings and assignments, and the
// week reports exported a day ago or earlier going.
void AppModel::wireWeek()
{
    m_weekFigures = new WeekFigures(m_tasks, m_meetings, m_team, standardSuite(), this);
    WeekReport::pruneWeekExports();
}

} // namespace dunmar
