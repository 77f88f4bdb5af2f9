#include "model/AssistantComputerLink.h"

#include "cloud/DunmarCloud.h"
#include "computer/ComputerLink.h"

namespace dunmar {

namespace {

assistant::ComputerTarget targetOf(const computer::Computer &c) { return {c.id, c.displayName()}; }

} // namespace

AssistantComputerLink::AssistantComputerLink(DunmarCloud *cloud, DataVault *vault, SettingsSuite *settings)
    : m_cloud(cloud), m_link(std::make_unique<computer::ComputerLink>(vault, settings))
{
}

AssistantComputerLink::~AssistantComputerLink() = default;

QCoro::Task<void> AssistantComputerLink::refresh()
{
    if (m_cloud)
        co_await m_link->refresh(*m_cloud);
}

QList<assistant::ComputerTarget> AssistantComputerLink::computers() const
{
    QList<assistant::ComputerTarget> out;
    for (const computer::Computer &c : m_link->computers())
        out << targetOf(c);
    return out;
}

std::optional<assistant::ComputerTarget> AssistantComputerLink::selectedComputer() const
{
    const auto selected = m_link->selectedComputer();
    if (!selected)
        return std::nullopt;
    return targetOf(*selected);
}

QCoro::Task<bool> AssistantComputerLink::send(QString text, std::optional<QString> computerId)
{
    if (!m_cloud)
        co_return false;
    const bool sent = co_await m_link->send(std::move(text), *m_cloud, QString(), std::move(computerId));
    co_return sent;
}

QString AssistantComputerLink::error() const { return m_link->errorText(); }

} // namespace dunmar
