#pragma once

#include "kit/Navigation.h"

namespace dunmar {

// The hand-over of a new assignment: the assignments tab with its composer
// given the work (empty: left as the user has it) and the person.
inline void handOverAssignment(Navigation &nav, const QString &person, const QString &what = {})
{
    // The work first: the composer takes both once the person is set.
    if (!what.isEmpty())
        nav.setComposeWhat(what);
    nav.setComposeFor(person);
    // Over a plan or the settings the main screen comes back first.
    nav.setScreen(AppScreen::of(AppScreen::Kind::App));
    // On the desktop the tabs share their place with the other desk pages.
    nav.showDesk(AppDesk::of(AppDesk::Kind::Tab));
    nav.setTab(AppTab::Value::Team);
    nav.setChatOpen(false);
}

} // namespace dunmar
