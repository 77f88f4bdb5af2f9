#pragma once

#include "assistant/ComputerCommand.h"

#include <QPointer>

#include <memory>

namespace dunmar {

class DataVault;
class DunmarCloud;
class SettingsSuite;

namespace computer {
class ComputerLink;
}

// A fresh link to the user's computers, as the assistant's computer command
// sees it: sends with the app's client, to no folder.
class AssistantComputerLink final : public assistant::ComputerLinkPort
{
public:
    AssistantComputerLink(DunmarCloud *cloud, DataVault *vault = nullptr, SettingsSuite *settings = nullptr);
    ~AssistantComputerLink() override;

    QCoro::Task<void> refresh() override;
    QList<assistant::ComputerTarget> computers() const override;
    std::optional<assistant::ComputerTarget> selectedComputer() const override;
    QCoro::Task<bool> send(QString text, std::optional<QString> computerId) override;
    QString error() const override;

private:
    QPointer<DunmarCloud> m_cloud;
    std::unique_ptr<computer::ComputerLink> m_link;
};

} // namespace dunmar
