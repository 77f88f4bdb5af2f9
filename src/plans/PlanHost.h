#pragma once

#include "meetings/Meeting.h"

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

// What the plan screen asks of the rest of the program: the participants'
// summary, the follow-up letter and the deletion of a meeting. The app model
// owns one and fills its hooks; tests script them.
class PlanHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the plan screen's host")
public:
    struct Hooks {
        std::function<QString(const Meeting &)> summaryText;
        // The letter, or none when no model answered.
        std::function<QCoro::Task<std::optional<QString>>(Meeting)> writeFollowUpEmail;
        std::function<void(const QUuid &)> deleteMeeting;
    };

    explicit PlanHost(QObject *parent = nullptr) : QObject(parent) {}

    Hooks hooks;

    // Deletes the meeting `delayMs` later on the clock; the screen that asked
    // may be gone by then.
    void deleteSoon(const QUuid &id);
    static constexpr qint64 delayMs = 250;
};

} // namespace dunmar
