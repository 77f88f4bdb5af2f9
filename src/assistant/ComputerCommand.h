#pragma once

#include "assistant/AssistantReply.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace dunmar::assistant {

// A computer the user connected, as the computer command names it.
struct ComputerTarget {
    QString id;
    QString name;
};

// What the computer command needs of a link to the user's computers.
class ComputerLinkPort
{
public:
    virtual ~ComputerLinkPort() = default;
    virtual QCoro::Task<void> refresh() = 0;
    virtual QList<ComputerTarget> computers() const = 0;
    // The computer chosen in the settings, else the first.
    virtual std::optional<ComputerTarget> selectedComputer() const = 0;
    virtual QCoro::Task<bool> send(QString text, std::optional<QString> computerId) = 0;
    virtual QString error() const = 0;
};

// Offers a task for the user's computer and sends it once confirmed: each
// offer works on a fresh link and sends at most once, by either path, and
// only with its one choice ticked.
class ComputerCommand
{
public:
    using MakeLink = std::function<std::shared_ptr<ComputerLinkPort>()>;
    using Notice = std::function<void(const QString &icon, const QString &text)>;

    ComputerCommand(MakeLink makeLink, Notice notice);
    ~ComputerCommand();

    QCoro::Task<AssistantReply> offer(QString text);
    // The answer when no computer is linked.
    static AssistantReply unlinked();

private:
    MakeLink m_makeLink;
    Notice m_notice;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace dunmar::assistant
