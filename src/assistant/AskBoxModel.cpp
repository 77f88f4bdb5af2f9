#include "assistant/AskBoxModel.h"

#include "kit/UiText.h"

namespace dunmar::assistant {

AskBoxModel::AskBoxModel(QObject *parent) : QObject(parent) {}

void AskBoxModel::setEngine(Engine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    QPointer<Engine> e = engine;
    m_runner = [e](QString text) -> QCoro::Task<AssistantReply> {
        if (!e)
            co_return AssistantReply::failed(uiText("Не получилось"));
        co_return co_await e->runCommand(std::move(text), {});
    };
    Q_EMIT engineChanged();
}

void AskBoxModel::setAsk(const QString &text)
{
    if (m_ask == text)
        return;
    m_ask = text;
    Q_EMIT askChanged();
}

QString AskBoxModel::shown(const AssistantReply &reply)
{
    return reply.detail.isEmpty() ? reply.title : reply.title + u'\n' + reply.detail;
}

void AskBoxModel::submitAsk()
{
    const QString text = m_ask.trimmed();
    if (text.isEmpty() || !m_runner)
        return;
    setAsk(QString());
    m_thinking = true;
    Q_EMIT changed();
    // Each reply replaces the answer as it comes; the first to come ends the thinking.
    QPointer<AskBoxModel> self(this);
    QCoro::connect(m_runner(text), this, [self](AssistantReply reply) {
        if (!self)
            return;
        self->m_answer = shown(reply);
        self->m_thinking = false;
        Q_EMIT self->changed();
    });
}

} // namespace dunmar::assistant
