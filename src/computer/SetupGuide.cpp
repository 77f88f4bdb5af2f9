#include "computer/SetupGuide.h"

#include "computer/ConnectCommand.h"
#include "kit/UiText.h"

#include <QVariantMap>

namespace dunmar::computer {

namespace {

const QString claudeId = QStringLiteral("claude");
const QString codexId = QStringLiteral("codex");
const QString customId = QStringLiteral("custom");

// Puts "~/.local/bin" on PATH for later shells and this one.
QString pathLine()
{
    return QStringLiteral("echo 'export PATH=\"$HOME/.local/bin:$PATH\"' >> ~/.bashrc"
                          " && export PATH=\"$HOME/.local/bin:$PATH\"");
}

QString kindName(GuideRow::Kind kind)
{
    using K = GuideRow::Kind;
    switch (kind) {
    case K::Caption: return QStringLiteral("caption");
    case K::Step: return QStringLiteral("step");
    case K::Command: return QStringLiteral("command");
    case K::Chips: return QStringLiteral("chips");
    case K::OwnProgram: return QStringLiteral("own");
    case K::LoginHelp: return QStringLiteral("login");
    case K::EditsSwitch: return QStringLiteral("edits");
    case K::KeyButton: return QStringLiteral("key");
    case K::SaveFile: return QStringLiteral("save");
    case K::Warning: return QStringLiteral("warning");
    case K::Payment: return QStringLiteral("payment");
    }
    return {};
}

GuideRow step(int number, const char *text)
{
    GuideRow row;
    row.kind = GuideRow::Kind::Step;
    row.number = number;
    row.text = uiText(text);
    return row;
}

GuideRow commandRow(const QString &command, const QString &note, bool secret = false)
{
    GuideRow row;
    row.kind = GuideRow::Kind::Command;
    row.command = command;
    row.note = note;
    row.secret = secret;
    return row;
}

GuideRow textRow(GuideRow::Kind kind, const QString &text)
{
    GuideRow row;
    row.kind = kind;
    row.text = text;
    return row;
}

QStringList codexLogin()
{
    return {uiText("Откроется вход — выберите **Sign in with ChatGPT** и войдите аккаунтом с подпиской (Plus, Pro, "
                   "Business). Тогда задачи идут по подписке."),
            uiText("Вариант **API key** — это оплата OpenAI за каждую задачу отдельно."),
            uiText("Вошли не так? Наберите `codex logout`, потом снова `codex` и выберите ChatGPT.")};
}

QStringList claudeLogin()
{
    return {uiText("Откроется вход — выберите **Claude account with subscription** (Pro или Max). Тогда задачи идут "
                   "по подписке."),
            uiText("Вариант **Anthropic Console** — это оплата API за каждую задачу отдельно."),
            uiText("Проверка: на заставке Claude под моделью должно быть «Claude Pro» или «Claude Max», а не «API "
                   "Usage Billing». Если не так — в окне Claude наберите `/login` и выберите подписку.")};
}

} // namespace

QStringList agentIds() { return {claudeId, codexId, customId}; }

QString knownAgent(const QString &stored) { return agentIds().contains(stored) ? stored : claudeId; }

QString agentChipLabel(const QString &id)
{
    if (id == codexId)
        return QStringLiteral("Codex");
    if (id == customId)
        return uiText("Своя программа");
    return QStringLiteral("Claude Code");
}

QString agentShortName(const QString &agent)
{
    if (agent == codexId)
        return QStringLiteral("Codex");
    if (agent == customId)
        return uiText("ваша программа");
    return QStringLiteral("Claude");
}

QString paymentNote(const QString &agent)
{
    if (agent == customId)
        return uiText("Платить отдельно не нужно: задачи выполняет ваша программа на вашем компьютере. Дунмар только "
                      "передаёт их и ответы.");
    return uiText("Если вошли подпиской — платить отдельно не нужно: задачи выполняет ваш %1 по ней. Дунмар только "
                  "передаёт их и ответы.")
        .arg(agentShortName(agent));
}

QString keyButtonLabel(bool adding, qsizetype computerCount, const QString &selectedName)
{
    if (adding || computerCount == 0)
        return uiText("Получить ключ компьютера");
    if (computerCount == 1)
        return uiText("Новый ключ (прежний перестанет работать)");
    return uiText("Новый ключ для «%1» (прежний перестанет работать)").arg(selectedName);
}

KeyRequest keyRequest(bool adding, qsizetype computerCount, const std::optional<QString> &selectedId)
{
    if (adding)
        return {std::nullopt, true};
    return {selectedId, computerCount == 0};
}

QString nodeCommand() { return QStringLiteral("sudo apt install nodejs npm"); }

QString codexCommand()
{
    return QStringLiteral("npm install -g --prefix ~/.local @openai/codex && ") + pathLine()
           + QStringLiteral(" && codex");
}

QString claudeCommand()
{
    return QStringLiteral("npm install -g --prefix ~/.local @anthropic-ai/claude-code && ") + pathLine()
           + QStringLiteral(" && claude");
}

QString folderCommand() { return QStringLiteral("cd ~/Projects"); }

QString GuideRow::key() const
{
    switch (kind) {
    case Kind::Step: return QStringLiteral("step") + QString::number(number);
    case Kind::Command: return secret ? QStringLiteral("connect") : QStringLiteral("command:") + command;
    case Kind::LoginHelp: return QStringLiteral("login:") + lines.value(0);
    default: return kindName(kind);
    }
}

QVariantMap GuideRow::toMap() const
{
    return {{QStringLiteral("id"), key()}, {QStringLiteral("kind"), kindName(kind)},   {QStringLiteral("number"), number},
            {QStringLiteral("text"), text},             {QStringLiteral("command"), command},
            {QStringLiteral("secret"), secret},         {QStringLiteral("note"), note},
            {QStringLiteral("lines"), lines}};
}

QList<GuideRow> guideRows(const GuideInput &in)
{
    using K = GuideRow::Kind;
    const QString agent = knownAgent(in.agent);
    QList<GuideRow> rows;
    rows << textRow(K::Caption, uiText("Как подключить компьютер"));
    rows << step(1, "Откройте **Терминал**: Ctrl + Alt + T или найдите «Терминал» среди приложений.");
    rows << step(2, "Один раз поставьте **Node.js** — скопируйте и вставьте в Терминал:");
    rows << commandRow(nodeCommand(), uiText("Спросит пароль этого компьютера."));
    rows << step(3, "Выберите, какой ИИ будет выполнять задачи, и один раз поставьте его:");
    rows << GuideRow{K::Chips};
    if (agent == codexId) {
        rows << commandRow(codexCommand(), uiText("Ставится в вашу папку — пароль не нужен. Потом закройте: Ctrl+C."));
        GuideRow login{K::LoginHelp};
        login.text = uiText("Как войти, чтобы платить подпиской");
        login.lines = codexLogin();
        rows << login;
    } else if (agent == customId) {
        rows << textRow(K::OwnProgram, uiText("Любая программа в Терминале: задача придёт ей последним словом, ответ — "
                                              "то, что она напечатает."));
    } else {
        rows << commandRow(claudeCommand(), uiText("Пароль не нужен. Потом закройте: Ctrl+C два раза."));
        GuideRow login{K::LoginHelp};
        login.text = uiText("Как войти, чтобы платить подпиской");
        login.lines = claudeLogin();
        rows << login;
    }
    rows << step(4, "Перейдите в папку, где ИИ будет работать, например с проектом:");
    rows << commandRow(folderCommand(), uiText("Можно любую папку — ИИ видит только её."));
    if (agent != customId)
        rows << GuideRow{K::EditsSwitch};
    rows << step(5, "Получите ключ и запустите программу Дунмара:");
    // The stored value goes into the command as it is: an unknown one runs the Claude part there too.
    const std::optional<QString> command =
        in.freshKey ? connectCommand(*in.freshKey, in.edits, in.agent, in.own, in.agentKey) : std::nullopt;
    // An agent that was connected before needs no new key, only a new start.
    if (in.offline && !in.adding)
        rows << commandRow(agentStartCommand(in.edits, in.agent, in.own),
                           uiText("Уже подключали этот компьютер? Новый ключ не нужен: достаточно снова запустить "
                                  "агента в папке, где лежит dunmar-agent.mjs."));
    if (command) {
        rows << commandRow(*command,
                           uiText("Ключ показывается один раз и даёт доступ к компьютеру через Дунмар — не пересылайте "
                                  "его другим."),
                           true);
        rows << textRow(K::SaveFile, uiText("Сохранить в файл"));
        rows << textRow(K::Warning, uiText("В команде секретный ключ — отправляйте только себе"));
    } else {
        rows << textRow(K::KeyButton, keyButtonLabel(in.adding, in.computerCount, in.selectedName));
    }
    rows << step(6, "Готово: точка вверху станет зелёной. Окно Терминала не закрывайте — пока оно открыто, компьютер "
                    "принимает задачи.");
    rows << textRow(K::Payment, paymentNote(agent));
    return rows;
}

} // namespace dunmar::computer
