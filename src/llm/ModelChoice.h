#pragma once

#include "llm/TextModel.h"

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class CloudConsent;
class OwnModel;

// The back end's model as the cloud client offers it. The client outlives
// every request made through it.
struct CloudBackEnd {
    TextModel *model = nullptr;
    std::function<bool()> isAvailable;        // root address configured and an account known
    std::function<bool()> reachable;          // the network is reachable
    std::function<QCoro::Task<>()> ensureAccount; // registers or refreshes the account
};

// The on-device model, once there is one.
struct DeviceBackEnd {
    TextModel *model = nullptr;
    std::function<bool()> isAvailable; // downloaded, and memory enough
};

// What the choice of a text model looks at.
struct ModelBackEnds {
    OwnModel *own = nullptr;
    bool ownPreferred = false;
    std::optional<CloudBackEnd> cloud;
    std::optional<DeviceBackEnd> device;
    CloudConsent *consent = nullptr;
    // False when the caller has its own answer without a model (the rules):
    // a device-only user is then not told that none is there.
    bool needed = true;
};

// The own model when it is configured and preferred; otherwise none.
OwnModel *ownModelInUse(OwnModel *own, bool ownPreferred);

// The back end that serves a request now: the own model when configured and
// preferred; the back end's model when available, reachable and consented;
// the on-device model when ready; otherwise none (and a device-only user is
// told why). Never throws; suspends only for the account and the question.
QCoro::Task<TextModel *> chooseTextModel(ModelBackEnds backEnds);

// An answer and whether a model gave it.
struct ModelAnswer {
    QString text;
    bool fromModel = false;
};

// Asks the chosen model; when none is chosen or it gives no text, the
// caller's rules answer.
QCoro::Task<ModelAnswer> answerOrRules(QCoro::Task<TextModel *> choice, QString system, QString user,
                                       qint64 maxTokens, float temperature, std::function<QString()> rules);

} // namespace dunmar
