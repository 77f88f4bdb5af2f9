#include "voiceflow/VoiceResult.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "tasks/WorkSchedule.h"
#include "voiceflow/VoiceFlow.h"

namespace dunmar {

void acceptVoiceResult(VoiceFlow &flow, Navigation &nav, bool planOffered)
{
    if (flow.kind() == VoiceKind::Meeting || flow.kind() == VoiceKind::Call) {
        const std::optional<QUuid> id = flow.meetingID();
        flow.dismissResult();
        nav.setSheet(AppSheet::none());
        if (id && planOffered) {
            nav.setPlanTab(PlanTab::Value::Plan);
            nav.openMeetingPlan(*id);
        }
        return;
    }
    const int n = flow.noteResult() ? int(flow.noteResult()->tasks.size()) : 0;
    flow.addResultTasks();
    nav.setSheet(AppSheet::none());
    nav.setTab(AppTab::Value::Tasks);
    if (n > 0)
        nav.showNotice(QStringLiteral("checkmark.circle.fill"), uiText("Добавлено") + QStringLiteral(" · ") + QString::number(n)
                                                                   + u' ' + pluralTasks(n) + uiText(" · в Напоминаниях"));
}

} // namespace dunmar
