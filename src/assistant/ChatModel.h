#pragma once

#include "kit/CommandListener.h"
#include "kit/Navigation.h"
#include "assistant/AssistantEngine.h"
#include "assistant/AssistantReply.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>


namespace dunmar {
namespace assistant {

// What the assistant chat shows and decides: the conversation, the request
// under way, the ticks of each choice and each reply's one undo.
class ChatModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::assistant::Engine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY navChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY thinkingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)
    // The header's mascot: shown unless the user chose the strict look; it
    // thinks while a request runs.
    Q_PROPERTY(bool mascotShown READ mascotShown CONSTANT)
    Q_PROPERTY(QString mascotStyle READ mascotStyle CONSTANT)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY thinkingChanged)
    // The voice button's listener: its words and whether it listens.
    Q_PROPERTY(dunmar::CommandListener *ear READ ear CONSTANT)
public:
    enum Role { IdRole = Qt::UserRole + 1, MineRole, TextRole, IconRole, DetailRole, UndoRole, FailedRole,
                ChoicesRole, ConfirmRole, CanConfirmRole };

    struct Message {
        QUuid id = QUuid::createUuid();
        bool mine = false;
        QString text;
        std::optional<QString> icon;
        std::optional<QString> detail;
        std::function<bool()> undo;
        bool failed = false;
        std::optional<AssistantReply> choice;
    };

    using Runner = std::function<QCoro::Task<AssistantReply>(QString, QList<std::pair<QString, QString>>)>;

    explicit ChatModel(QObject *parent = nullptr);
    ~ChatModel() override;

    Engine *engine() const { return m_engine; }
    void setEngine(Engine *engine);
    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    // Tests run requests through their own runner.
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool thinking() const { return m_thinking; }
    int count() const { return int(m_messages.size()); }
    static QStringList suggestions();
    static QString mascotStyle();
    static bool mascotShown();
    QString mascotMood() const;
    const QList<Message> &messages() const { return m_messages; }
    QSet<QString> picked(const QUuid &id) const { return m_picked.value(id); }

    // The request pairs the next request passes on: the last six.
    QList<std::pair<QString, QString>> conversation() const;

    CommandListener *ear() const { return m_ear; }
    // Tests listen through their own recogniser.
    void setEar(CommandListener *ear);

    Q_INVOKABLE void send(const QString &request);
    // The voice button: ends a running capture now, else listens for one
    // request (the known names as hints) and sends what was heard.
    Q_INVOKABLE void voice();
    Q_INVOKABLE void toggleChoice(const QString &messageId, const QString &choiceId);
    Q_INVOKABLE void applyChoices(const QString &messageId);
    Q_INVOKABLE void undo(const QString &messageId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void engineChanged();
    void navChanged();
    void textChanged();
    void thinkingChanged();
    void countChanged();

private:
    void handle(const AssistantReply &reply);
    void append(Message message);
    qsizetype indexOf(const QUuid &id) const;
    void changedAt(qsizetype row);

    QPointer<Engine> m_engine;
    QPointer<Navigation> m_nav;
    Runner m_runner;
    QList<Message> m_messages;
    QHash<QUuid, QSet<QString>> m_picked;
    QString m_text;
    bool m_thinking = false;
    CommandListener *m_ear = nullptr; // child
};

} // namespace assistant
} // namespace dunmar
