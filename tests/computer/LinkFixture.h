#pragma once

#include "StandInAgent.h"

#include "cloud/CloudTestSupport.h"
#include "cloud/DataVault.h"
#include "computer/ComputerLink.h"
#include "computer/ConnectCommand.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace dunmar::test {

// A registered client with its vault against the test back end on loopback,
// a link, and a computer that runs the connect command's first part for real.
class LinkFixture : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        account = registered();
        vault = std::make_unique<DataVault>(settings(), &keychain);
        settle(vault->refresh(*cloud));
        ASSERT_TRUE(vault->developerKey());
        link = std::make_unique<computer::ComputerLink>(vault.get(), settings());
    }

    // Runs the key-file part of the connect command in a home of its own and
    // returns the agent that reads it; none when no command was given.
    std::unique_ptr<StandInAgent> agentFor(const QString &key)
    {
        const auto command = computer::connectCommand(key, false, QStringLiteral("claude"), {}, vault->developerKey());
        if (!command)
            return nullptr;
        const QString keyFilePart = command->split(QStringLiteral(" && ")).constFirst();
        const QString agentHome = home.path() + QStringLiteral("/agent-") + QString::number(++agents);
        QDir().mkpath(agentHome);
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), agentHome);
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), keyFilePart});
        if (!shell.waitForFinished(20'000) || shell.exitCode() != 0)
            return nullptr;
        keyFile = agentHome + QStringLiteral("/.dunmar-agent");
        auto keys = StandInAgent::readKeyFile(keyFile);
        if (!keys)
            return nullptr;
        return std::make_unique<StandInAgent>(*keys, backend.url(), backend.clientConfiguration());
    }

    // Asks for a key and starts an agent with it that says hello.
    std::unique_ptr<StandInAgent> connectComputer(const QString &host, const QStringList &folders, bool add = false)
    {
        settle(link->requestKey(*cloud, std::nullopt, add));
        if (!link->freshKey())
            return nullptr;
        auto agent = agentFor(*link->freshKey());
        if (!agent || !agent->hello(host, folders))
            return nullptr;
        settle(link->refresh(*cloud));
        return agent;
    }

    QJsonObject lastBody(const QString &op) const
    {
        const auto *r = backend.last(op);
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject{};
    }

    QString account;
    std::unique_ptr<DataVault> vault;
    std::unique_ptr<computer::ComputerLink> link;
    QString keyFile;
    int agents = 0;
};

inline const QString sealingHost = QStringLiteral("mac-mini.local|arm64|node 20|e2e");

} // namespace dunmar::test
