// What the transcript panel of voice messages and circles takes from the
// program: the speech models, the model, the task list, the notice, and the
// key the digest records are sealed with.
#include "model/AppModel.h"

#include "chatmedia/VoiceDigest.h"
#include "chatmedia/VoiceText.h"
#include "chatmedia/VoiceTranscribe.h"
#include "kit/Formatters.h"
#include "messenger/ChatCache.h"
#include "model/UserSettings.h"
#include "speech/SpeechModels.h"
#include "tasks/TaskStore.h"

namespace dunmar {

namespace {

// The preferences as they stand at the call.
QCoro::Task<std::optional<QString>> transcribeForApp(QPointer<AppModel> app, QString path)
{
    if (!app)
        co_return std::nullopt;
    const UserSettings *s = app->settings();
    const chatmedia::VoiceTranscribeSettings settings{s->vocabulary(), s->fillers(), s->removeFillers(),
                                                      appLanguageIsEnglish()};
    co_return co_await chatmedia::transcribeVoiceMessage(path, app->speechModels(), settings);
}

QCoro::Task<TextModel *> modelForApp(QPointer<AppModel> app)
{
    if (!app)
        co_return nullptr;
    co_return co_await app->textModel();
}

} // namespace

void AppModel::wireVoiceText()
{
    chatmedia::VoiceDigest::shared()->setKeySource([] { return ChatCache::shared()->sealingKey(); });
    QPointer<AppModel> self(this);
    chatmedia::VoiceTextServices &services = chatmedia::VoiceTextServices::shared();
    services.transcribe = [self](QString path) { return transcribeForApp(self, path); };
    services.textModel = [self] { return modelForApp(self); };
    services.addTasks = [self](const QList<TaskItem> &tasks) {
        if (self)
            self->m_tasks->add(tasks);
    };
    services.showNotice = [self](const QString &icon, const QString &text) {
        if (self)
            self->showNotice(icon, text);
    };
    services.missingSpeechModel = [self]() -> std::optional<SpeechModelOffer> {
        SpeechModels *models = self ? self->speechModels() : nullptr;
        if (!models || models->whisper().kind == SpeechModelState::Kind::Ready)
            return std::nullopt;
        const SpeechModelState state = models->whisper();
        return speechModelOffer(state.kind == SpeechModelState::Kind::Failed ? state.message : QString(),
                                models->whisperBytes());
    };
    services.takeSpeechModelOffer = [self] {
        if (!self)
            return;
        if (SpeechModels *models = self->speechModels())
            QCoro::connect(models->ensureWhisper(false), models, [] {});
        self->nav()->openSpeechModelPage();
    };
}

} // namespace dunmar
