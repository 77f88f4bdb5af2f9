#pragma once

#include "app/TabScreen.h"

namespace dunmar {

class AppModel;

// The tab header's counts that the model's stores give: open and urgent
// tasks, reminders access and open reminders.
TabCounts storeCounts(const AppModel &model);

// Makes the model's stores the tab header's count source; every change of
// the task or reminders store refreshes the header.
void countStoresInTabHeader(AppModel *model);

} // namespace dunmar
