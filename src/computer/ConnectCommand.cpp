#include "computer/ConnectCommand.h"

#include "kit/UiText.h"
#include "platform/Log.h"

#include <QStringList>

namespace dunmar::computer {

QString agentScriptUrl() { return QStringLiteral("https://" DUNMAR_WEB_HOST "/agent.mjs"); }

QString agentScriptDigest() { return QStringLiteral(DUNMAR_AGENT_SHA256); }

bool usableKey(const QString &key)
{
    if (key.size() < 16 || key.size() > 256)
        return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.'
                        || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QString agentSecret(const std::optional<QByteArray> &agentKey)
{
    if (!agentKey)
        return {};
    return QString::fromLatin1(agentKey->toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString agentStartCommand(bool edits, const QString &agent, const QString &own)
{
    QString program;
    if (agent == QLatin1String("codex")) {
        program = QStringLiteral(" -- codex exec");
        if (edits)
            program += QStringLiteral(" --full-auto");
    } else if (agent == QLatin1String("custom")) {
        const QString trimmed = own.trimmed();
        if (!trimmed.isEmpty())
            program = QStringLiteral(" -- ") + trimmed;
    } else {
        program = QStringLiteral(" -- claude -p");
        if (edits)
            program += QStringLiteral(" --permission-mode acceptEdits");
    }
    return QStringLiteral("node dunmar-agent.mjs") + program;
}

std::optional<QString> connectCommand(const QString &key, bool edits, const QString &agent, const QString &own,
                                      const std::optional<QByteArray> &agentKey)
{
    const QString secret = agentSecret(agentKey);
    if (!usableKey(key)) {
        platform::log(QStringLiteral("компьютер: ключ не подошёл, длина %1").arg(key.size()));
        return std::nullopt;
    }
    if (!secret.isEmpty() && !usableKey(secret)) {
        platform::log(QStringLiteral("компьютер: секрет не подошёл, длина %1").arg(secret.size()));
        return std::nullopt;
    }
    const QStringList parts{
        // A file left from before, whatever its mode or kind, is replaced by a
        // new one of the owner's alone; noclobber refuses anything put there meanwhile.
        QStringLiteral("(umask 077; rm -f ~/.dunmar-agent; set -C; printf 'KEY=%s\\nSECRET=%s\\n' '") + key
            + QStringLiteral("' '") + secret + QStringLiteral("' > ~/.dunmar-agent)"),
        QStringLiteral("curl -fsSL ") + agentScriptUrl() + QStringLiteral(" -o dunmar-agent.mjs"),
        QStringLiteral("echo \"") + agentScriptDigest()
            + QStringLiteral("  dunmar-agent.mjs\" | (if command -v shasum >/dev/null; then shasum -a 256 -c -; "
                             "else sha256sum -c -; fi)"),
        agentStartCommand(edits, agent, own),
    };
    return QLatin1Char(' ') + parts.join(QStringLiteral(" && "));
}

QString badKeyText() { return uiText("Ключ не подошёл — запросите новый"); }

QString connectHint(const Computer &computer)
{
    if (!computer.host.isEmpty() || computer.online)
        return uiText("Перезапустите команду подключения — без ключа задачи не отправляются");
    return uiText("Запустите на компьютере команду подключения — до этого задачи не отправляются");
}

} // namespace dunmar::computer
