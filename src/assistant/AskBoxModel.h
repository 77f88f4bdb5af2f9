#pragma once

#include "assistant/AssistantEngine.h"
#include "assistant/AssistantReply.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar::assistant {

// What the desktop inspector's ask box decides: the typed request goes to the
// assistant with no history; the reply comes back as its title and detail
// only (a choice it offers is not offered here).
class AskBoxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::assistant::Engine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString ask READ ask WRITE setAsk NOTIFY askChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY changed)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    Q_PROPERTY(QString answer READ answerText NOTIFY changed)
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

    // The reply as the box shows it: the title, and the detail on a line of its own.
    static QString shown(const AssistantReply &reply);

    Q_INVOKABLE void submitAsk();

Q_SIGNALS:
    void engineChanged();
    void askChanged();
    void changed();

private:
    QPointer<Engine> m_engine;
    Runner m_runner;
    QString m_ask;
    bool m_thinking = false;
    std::optional<QString> m_answer;
};

} // namespace dunmar::assistant
