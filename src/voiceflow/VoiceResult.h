#pragma once

namespace dunmar {

class Navigation;
class VoiceFlow;

// Accepts the shown result of the flow. A note's tasks go to the task store,
// the sheet closes on the tasks tab and "Добавлено · N задачи · в Напоминаниях"
// shows when there were any. A meeting's or call's result is dismissed, the
// sheet closes and, when the plan screen is offered, the meeting's plan opens
// on its plan tab.
void acceptVoiceResult(VoiceFlow &flow, Navigation &nav, bool planOffered);

} // namespace dunmar
