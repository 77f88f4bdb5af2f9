#include "assistant/AskBoxModel.h"

#include "kit/UiText.h"

#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace dunmar::assistant {

using K = AssistantReply::Kind;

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

QVariantList AskBoxModel::choices() const
{
    QVariantList rows;
    if (m_choice) {
        for (const AssistantReply::Choice &c : m_choice->choices)
            rows.append(QVariantMap{{"id", c.id}, {"title", c.title}, {"detail", c.detail}, {"picked", m_picked.contains(c.id)}});
    }
    return rows;
}

void AskBoxModel::show(const AssistantReply &reply)
{
    m_answer = shown(reply);
    m_undo = reply.kind == K::Done ? reply.undo : nullptr;
    m_choice.reset();
    m_picked.clear();
    if (reply.kind == K::Choose && reply.apply && !reply.choices.isEmpty()) {
        m_choice = reply;
        for (const auto &c : reply.choices) {
            if (c.preselected)
                m_picked.insert(c.id);
        }
    }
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
        self->show(reply);
        self->m_thinking = false;
        Q_EMIT self->changed();
    });
}

void AskBoxModel::undo()
{
    const auto action = std::exchange(m_undo, nullptr);
    if (!action)
        return;
    // An undo that could not undo says so instead of "Отменил".
    m_answer = action() ? uiText("Отменил") : uiText("Не получилось отменить");
    Q_EMIT changed();
}

void AskBoxModel::toggleChoice(const QString &id)
{
    if (!m_choice || std::none_of(m_choice->choices.cbegin(), m_choice->choices.cend(),
                                  [&](const AssistantReply::Choice &c) { return c.id == id; }))
        return;
    if (!m_picked.remove(id))
        m_picked.insert(id);
    Q_EMIT changed();
}

void AskBoxModel::applyChoices()
{
    if (!canConfirm())
        return;
    const auto apply = m_choice->apply;
    const QStringList ticked(m_picked.cbegin(), m_picked.cend());
    m_choice.reset();
    m_picked.clear();
    m_answer = apply(ticked);
    Q_EMIT changed();
}

} // namespace dunmar::assistant
