#pragma once

#include <functional>

namespace dunmar {

class AppModel;
class DesktopHelper;

// Points the floating helper at the program: the assistant, the voice flow,
// the reminder alert, navigation, the screenshot tasks and the mascot.
void wireHelper(DesktopHelper &helper, AppModel *model, std::function<bool()> bringForward);

} // namespace dunmar
