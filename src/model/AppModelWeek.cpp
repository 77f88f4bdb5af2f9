#include "model/AppModel.h"

#include "briefings/week/WeekFigures.h"
#include "briefings/week/WeekReportPdf.h"

namespace dunmar {

// The week's figures over the tasks, meetings and assignments, built again on
// each activation too, and the week reports exported a day ago or earlier going.
void AppModel::wireWeek()
{
    m_weekFigures = new WeekFigures(m_tasks, m_meetings, m_team, standardSuite(), this);
    // A day or a week may have turned while the program was in the background.
    connect(this, &AppModel::activationRefresh, m_weekFigures, &WeekFigures::refresh);
    WeekReport::pruneWeekExports();
}

} // namespace dunmar
