#pragma once

#include "briefings/week/WeekData.h"
#include "briefings/week/WeekReport.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class Navigation;
class SettingsSuite;

// What the week report asks of the rest of the program: the week as the
// stores hold it now, the language model, the preferences and the notices.
// The app model owns one and fills it; tests script it.
class WeekReportHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the week report's host")
public:
    explicit WeekReportHost(QObject *parent = nullptr) : QObject(parent) {}

    std::function<WeekData()> week;        // as last built
    std::function<void()> rebuildWeek;     // builds it now, for the clock's now; none: `week` builds
    WeekReport::TextModelSource models;    // none: no model chosen
    SettingsSuite *settings = nullptr;     // not owned
    Navigation *nav = nullptr;             // not owned; the notices

    WeekData currentWeek() const { return week ? week() : WeekData(); }

Q_SIGNALS:
    // The week was built again (a store changed).
    void weekChanged();
};

} // namespace dunmar
