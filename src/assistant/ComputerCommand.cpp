#include "assistant/ComputerCommand.h"

#include "kit/UiText.h"

#include <QCoreApplication>

#include <qcorotask.h>

namespace dunmar::assistant {

namespace {

using K = AssistantReply::Kind;

QString q(const char *text) { return QString::fromUtf8(text); }

// The one send of an offer: the first confirmation takes it, later ones find it spent.
QCoro::Task<AssistantReply> sendOnce(std::weak_ptr<bool> alive, std::shared_ptr<ComputerLinkPort> link,
                                     std::optional<ComputerTarget> target, QString text, std::shared_ptr<bool> spent)
{
    if (alive.expired())
        co_return AssistantReply::failed(uiText("Не отправилось"));
    if (*spent)
        co_return AssistantReply::failed(uiText("Уже отправлено"));
    *spent = true;
    std::optional<QString> id;
    if (target)
        id = target->id;
    bool sent = false;
    sent = co_await link->send(text, id);
    if (sent) {
        auto done = AssistantReply::make(K::Done, text, uiText("Отправлено на компьютер — ответ в Настройках → Мой компьютер"));
        done.icon = q("desktopcomputer");
        co_return done;
    }
    const QString error = link->error();
    co_return error.isEmpty() ? ComputerCommand::unlinked() : AssistantReply::failed(error);
}

} // namespace

ComputerCommand::ComputerCommand(MakeLink makeLink, Notice notice)
    : m_makeLink(std::move(makeLink)), m_notice(std::move(notice))
{
}

ComputerCommand::~ComputerCommand() = default;

AssistantReply ComputerCommand::unlinked() { return AssistantReply::failed(uiText("Компьютер не подключён")); }

QCoro::Task<AssistantReply> ComputerCommand::offer(QString text)
{
    std::shared_ptr<ComputerLinkPort> link = m_makeLink ? m_makeLink() : nullptr;
    if (!link)
        co_return unlinked();
    std::weak_ptr<bool> alive = m_alive;
    co_await link->refresh();
    if (alive.expired() || link->computers().isEmpty())
        co_return unlinked();
    const std::optional<ComputerTarget> target = link->selectedComputer();
    const QString name = target ? target->name : uiText("Компьютер");

    AssistantReply r;
    r.kind = K::Choose;
    r.icon = q("desktopcomputer");
    r.title = uiText("Отправить на «%1»: %2?").arg(name, text);
    r.choices.append({q("send"), text, name, true});
    r.confirm = uiText("Отправить");
    auto spent = std::make_shared<bool>(false);
    r.confirmed = [alive, link, target, text, spent]() { return sendOnce(alive, link, target, text, spent); };
    Notice notice = m_notice;
    r.apply = [alive, link, target, text, spent, name, notice](const QStringList &picked) -> QString {
        // Nothing goes without its tick, and an offer goes once.
        if (!picked.contains(q("send")))
            return uiText("Ничего не отправлено");
        if (*spent)
            return uiText("Уже отправлено");
        QCoro::connect(sendOnce(alive, link, target, text, spent), QCoreApplication::instance(),
                       [alive, name, notice](AssistantReply result) {
                           if (alive.expired() || !notice)
                               return;
                           if (result.kind == K::Failed)
                               notice(q("exclamationmark.triangle"), result.title);
                           else
                               notice(q("desktopcomputer"), uiText("Отправлено на «%1»").arg(name));
                       });
        return uiText("Отправляю на «%1» — ответ в Настройках → Мой компьютер").arg(name);
    };
    co_return r;
}

} // namespace dunmar::assistant
