#pragma once

#include "reminders/ReminderItem.h"

#include <QString>
#include <QVariantMap>

namespace dunmar {

// How one reminder row looks, decided for the view: its texts, the list
// colour, the time and the role of the time's colour ("muted", "overdue" or
// "accent"), the check button's label, and whether a divider is drawn.
QVariantMap reminderRowView(const ReminderItem &item, bool done, bool overdue, bool last, bool pinned);

// The label of the archive toggle.
QString archiveToggleText(qint64 count);

// "#rrggbb" of a 0xRRGGBB colour.
QString colorText(quint32 rgb);

} // namespace dunmar
