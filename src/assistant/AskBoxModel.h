#pragma once

#include "assistant/AssistantEngine.h"
#include "assistant/AssistantReply.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar::assistant {

// What the desktop inspector's ask box decides: the typed request goes to the
// assistant with no history; the reply comes back as its title and detail,
// with its undo and the choice it asks for, if any.
class AskBoxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::assistant::Engine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString ask READ ask WRITE setAsk NOTIFY askChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY changed)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    Q_PROPERTY(QString answer READ answerText NOTIFY changed)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY changed)
    // The choice's rows ({id, title, detail, picked}), its confirm label and whether one is ticked.
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    Q_PROPERTY(QString confirm READ confirm NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
public:
    using Runner = std::function<QCoro::Task<AssistantReply>(QString)>;

    explicit AskBoxModel(QObject *parent = nullptr);

    Engine *engine() const { return m_engine; }
    void setEngine(Engine *engine);
    // Tests run requests through their own runner.
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    QString ask() const { return m_ask; }
    void setAsk(const QString &text);
    bool thinking() const { return m_thinking; }
    bool hasAnswer() const { return m_answer.has_value(); }
    QString answerText() const { return m_answer.value_or(QString()); }
    bool hasUndo() const { return bool(m_undo); }
    QVariantList choices() const;
    QString confirm() const { return m_choice ? m_choice->confirm : QString(); }
    bool canConfirm() const { return m_choice && !m_picked.isEmpty(); }

    // The reply as the box shows it: the title, and the detail on a line of its own.
    static QString shown(const AssistantReply &reply);

    Q_INVOKABLE void submitAsk();
    // The shown reply's undo, once; the answer says whether it undid.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void toggleChoice(const QString &id);
    // Runs the choice with the ticked rows; its outcome becomes the answer.
    Q_INVOKABLE void applyChoices();

Q_SIGNALS:
    void engineChanged();
    void askChanged();
    void changed();

private:
    void show(const AssistantReply &reply);

    QPointer<Engine> m_engine;
    Runner m_runner;
    QString m_ask;
    bool m_thinking = false;
    std::optional<QString> m_answer;
    std::function<bool()> m_undo;
    std::optional<AssistantReply> m_choice;
    QSet<QString> m_picked;
};

} // namespace dunmar::assistant
