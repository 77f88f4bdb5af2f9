#pragma once

#include "computer/ComputerRecords.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace dunmar::computer {

// The agent script on the maker's web host and the digest it must have.
QString agentScriptUrl();
QString agentScriptDigest();

// Whether a computer key or agent secret may go between single quotes of a
// shell command: 16 to 256 characters of A-Z, a-z, 0-9, ".", "_" and "-".
bool usableKey(const QString &key);
// The agent key in base64url without padding (43 characters); empty without a key.
QString agentSecret(const std::optional<QByteArray> &agentKey);

// The command's last part: the agent started with the chosen program, run
// again on its own in the folder where the script lies.
QString agentStartCommand(bool edits, const QString &agent, const QString &own);

// The one-line shell command that writes the key file, fetches the agent
// script, checks its digest and starts it with the chosen program; none when
// the key or the secret is not usable (a diagnostics line records the length).
std::optional<QString> connectCommand(const QString &key, bool edits, const QString &agent, const QString &own,
                                      const std::optional<QByteArray> &agentKey);
// What the guide shows in place of a command with an unusable key.
QString badKeyText();

// What to do before tasks can be sent to this computer.
QString connectHint(const Computer &computer);

} // namespace dunmar::computer
