#include "llm/ModelChoice.h"

#include "llm/CloudConsent.h"
#include "llm/OwnModel.h"

#include <QPointer>

namespace dunmar {

OwnModel *ownModelInUse(OwnModel *own, bool ownPreferred)
{
    if (!own || !own->isConfigured())
        return nullptr;
    return ownPreferred ? own : nullptr;
}

QCoro::Task<TextModel *> chooseTextModel(ModelBackEnds backEnds)
{
    if (backEnds.cloud && backEnds.cloud->ensureAccount)
        co_await backEnds.cloud->ensureAccount();
    if (OwnModel *own = ownModelInUse(backEnds.own, backEnds.ownPreferred))
        co_return own;

    QPointer<CloudConsent> consent(backEnds.consent);
    auto cloudUsable = [&] {
        const auto &cloud = backEnds.cloud;
        return cloud && cloud->model && cloud->isAvailable && cloud->isAvailable()
               && (!cloud->reachable || cloud->reachable());
    };
    // No consent holder: nothing may go to the back end.
    if (cloudUsable() && consent) {
        const bool allowed = co_await consent->ask();
        if (allowed)
            co_return backEnds.cloud->model;
    }
    if (backEnds.device && backEnds.device->model && backEnds.device->isAvailable && backEnds.device->isAvailable())
        co_return backEnds.device->model;
    if (cloudUsable() && consent) {
        const bool allowed = co_await consent->ask();
        if (allowed)
            co_return backEnds.cloud->model;
    }
    if (consent && backEnds.needed)
        consent->explainDeviceOnly();
    co_return nullptr;
}

QCoro::Task<ModelAnswer> answerOrRules(QCoro::Task<TextModel *> choice, QString system, QString user,
                                       qint64 maxTokens, float temperature, std::function<QString()> rules)
{
    TextModel *model = co_await std::move(choice);
    if (model) {
        const std::optional<QString> text = co_await model->complete(system, user, maxTokens, temperature);
        if (text)
            co_return ModelAnswer{*text, true};
    }
    co_return ModelAnswer{rules ? rules() : QString(), false};
}

} // namespace dunmar
