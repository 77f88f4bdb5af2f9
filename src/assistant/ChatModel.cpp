#include "assistant/ChatModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "assistant/AssistantEngine.h"
#include "platform/SettingsSuite.h"

namespace dunmar::assistant {

using K = AssistantReply::Kind;

ChatModel::ChatModel(QObject *parent) : QAbstractListModel(parent)
{
    setEar(new CommandListener(this));
}

void ChatModel::setEar(CommandListener *ear)
{
    if (m_ear && m_ear != ear)
        m_ear->deleteLater();
    m_ear = ear;
    m_ear->setParent(this);
}

void ChatModel::voice()
{
    if (m_ear->listening()) {
        m_ear->finish();
        return;
    }
    QPointer<ChatModel> self(this);
    m_ear->onFinish = [self](const QString &heard) {
        if (self)
            self->send(heard);
    };
    m_ear->begin(m_engine ? m_engine->knownNames() : QStringList());
}
ChatModel::~ChatModel() = default;

void ChatModel::setEngine(Engine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    QPointer<Engine> e = engine;
    m_runner = [e](QString text, QList<std::pair<QString, QString>> earlier) -> QCoro::Task<AssistantReply> {
        if (!e)
            co_return AssistantReply::failed(uiText("Не получилось"));
        co_return co_await e->runCommand(std::move(text), std::move(earlier));
    };
    Q_EMIT engineChanged();
}

void ChatModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT navChanged();
}

void ChatModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QString ChatModel::mascotStyle()
{
    return SettingsSuite::standard()->stringValue(QStringLiteral("mascotStyle")).value_or(QStringLiteral("capsule"));
}

bool ChatModel::mascotShown() { return mascotStyle() != QLatin1String("none"); }

QString ChatModel::mascotMood() const { return m_thinking ? QStringLiteral("thinking") : QStringLiteral("idle"); }

QStringList ChatModel::suggestions()
{
    return {uiText("Какие у меня встречи на следующей неделе?"), uiText("Какие мои напоминания?"),
            uiText("Назначь встречу с Романом завтра в 15"), uiText("Напомни в пятницу в 10 оплатить аренду"),
            uiText("Что решили на последнем совещании?")};
}

QList<std::pair<QString, QString>> ChatModel::conversation() const
{
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < m_messages.size(); ++i) {
        if (m_messages[i].mine && !m_messages[i + 1].mine)
            pairs.append({m_messages[i].text, m_messages[i + 1].text});
    }
    if (pairs.size() > 6)
        pairs = pairs.mid(pairs.size() - 6);
    return pairs;
}

void ChatModel::send(const QString &request)
{
    const QString trimmed = request.trimmed();
    if (trimmed.isEmpty() || m_thinking || !m_runner)
        return;
    setText(QString());
    const auto earlier = conversation();
    Message mine;
    mine.mine = true;
    mine.text = trimmed;
    append(std::move(mine));
    m_thinking = true;
    Q_EMIT thinkingChanged();
    QPointer<ChatModel> self(this);
    QCoro::connect(m_runner(trimmed, earlier), this, [self](AssistantReply reply) {
        if (self)
            self->handle(reply);
    });
}

void ChatModel::handle(const AssistantReply &reply)
{
    m_thinking = false;
    Q_EMIT thinkingChanged();
    Message m;
    switch (reply.kind) {
    case K::Done:
        m.text = reply.title;
        m.icon = reply.icon;
        m.detail = reply.detail;
        m.undo = reply.undo;
        break;
    case K::Answer:
        m.text = reply.title;
        break;
    case K::Failed:
        m.text = reply.title;
        m.icon = QStringLiteral("exclamationmark.triangle");
        m.failed = true;
        break;
    case K::Left:
        if (m_nav)
            m_nav->setAskOpen(false);
        return;
    case K::Choose: {
        m.text = reply.title;
        m.icon = reply.icon;
        if (!reply.detail.isEmpty())
            m.detail = reply.detail;
        m.choice = reply;
        QSet<QString> ticked;
        for (const auto &c : reply.choices) {
            if (c.preselected)
                ticked.insert(c.id);
        }
        m_picked.insert(m.id, ticked);
        break;
    }
    }
    append(std::move(m));
}

void ChatModel::toggleChoice(const QString &messageId, const QString &choiceId)
{
    const QUuid id = QUuid::fromString(messageId);
    const qsizetype row = indexOf(id);
    if (row < 0 || !m_messages[row].choice)
        return;
    QSet<QString> &set = m_picked[id];
    if (set.contains(choiceId))
        set.remove(choiceId);
    else
        set.insert(choiceId);
    changedAt(row);
}

void ChatModel::applyChoices(const QString &messageId)
{
    const QUuid id = QUuid::fromString(messageId);
    const qsizetype row = indexOf(id);
    if (row < 0 || !m_messages[row].choice)
        return;
    const QStringList ticked(m_picked.value(id).cbegin(), m_picked.value(id).cend());
    const auto apply = m_messages[row].choice->apply;
    if (ticked.isEmpty() || !apply)
        return;
    const QString result = apply(ticked);
    m_messages[row].choice.reset();
    changedAt(row);
    Message done;
    done.text = result;
    done.icon = QStringLiteral("checkmark.circle");
    append(std::move(done));
}

void ChatModel::undo(const QString &messageId)
{
    const QUuid id = QUuid::fromString(messageId);
    const qsizetype row = indexOf(id);
    if (row < 0 || !m_messages[row].undo)
        return;
    const auto action = std::exchange(m_messages[row].undo, nullptr);
    const bool undone = action();
    changedAt(row);
    Message note;
    // An undo that could not undo says so instead of "Отменил".
    note.text = undone ? uiText("Отменил") : uiText("Не получилось отменить");
    note.icon = undone ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("exclamationmark.triangle");
    note.failed = !undone;
    append(std::move(note));
}

void ChatModel::append(Message message)
{
    beginInsertRows({}, int(m_messages.size()), int(m_messages.size()));
    m_messages.append(std::move(message));
    endInsertRows();
    Q_EMIT countChanged();
}

qsizetype ChatModel::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].id == id)
            return i;
    }
    return -1;
}

void ChatModel::changedAt(qsizetype row)
{
    const QModelIndex at = index(int(row));
    Q_EMIT dataChanged(at, at);
}

int ChatModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_messages.size()); }

QVariant ChatModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_messages.size())
        return {};
    const Message &m = m_messages[index.row()];
    switch (role) {
    case IdRole: return m.id.toString(QUuid::WithoutBraces);
    case MineRole: return m.mine;
    case TextRole: return m.text;
    case IconRole: return m.icon.value_or(QString());
    case DetailRole: return m.detail.value_or(QString());
    case UndoRole: return bool(m.undo);
    case FailedRole: return m.failed;
    case ChoicesRole: {
        QVariantList out;
        if (m.choice) {
            const QSet<QString> ticked = m_picked.value(m.id);
            for (const auto &c : m.choice->choices)
                out.append(QVariantMap{{"id", c.id}, {"title", c.title}, {"detail", c.detail}, {"picked", ticked.contains(c.id)}});
        }
        return out;
    }
    case ConfirmRole: return m.choice ? m.choice->confirm : QString();
    case CanConfirmRole: return m.choice && !m_picked.value(m.id).isEmpty();
    }
    return {};
}

QHash<int, QByteArray> ChatModel::roleNames() const
{
    return {{IdRole, "messageId"}, {MineRole, "mine"},       {TextRole, "text"},       {IconRole, "icon"},
            {DetailRole, "detail"}, {UndoRole, "hasUndo"},   {FailedRole, "failed"},   {ChoicesRole, "choices"},
            {ConfirmRole, "confirm"}, {CanConfirmRole, "canConfirm"}};
}

} // namespace dunmar::assistant
