#include "computer/ComputerSheetModel.h"
#include "computer/ConnectCommand.h"
#include "computer/PromptPill.h"
#include "computer/SetupGuide.h"

#include <gtest/gtest.h>

namespace dunmar::computer::sheet_state_test {
namespace {

using K = GuideRow::Kind;

const QString freshKey = QStringLiteral("AbCd.Ef_Gh-12345");
const QByteArray zeros(32, '\0');

QList<K> kinds(const QList<GuideRow> &rows)
{
    QList<K> out;
    for (const GuideRow &row : rows)
        out << row.kind;
    return out;
}

std::optional<GuideRow> secretRow(const QList<GuideRow> &rows)
{
    for (const GuideRow &row : rows)
        if (row.kind == K::Command && row.secret)
            return row;
    return std::nullopt;
}

QStringList commands(const QList<GuideRow> &rows)
{
    QStringList out;
    for (const GuideRow &row : rows)
        if (row.kind == K::Command)
            out << row.command;
    return out;
}

TEST(SheetStateTest, TheCardFollowsTheStoredAgent)
{
    const QList<K> head{K::Caption, K::Step, K::Step, K::Command, K::Step, K::Chips};
    const QList<K> tail{K::Step, K::Command, K::EditsSwitch, K::Step, K::KeyButton, K::Step, K::Payment};
    const QList<K> customTail{K::Step, K::Command, K::Step, K::KeyButton, K::Step, K::Payment};
    const QString claudePay = QStringLiteral("Если вошли подпиской — платить отдельно не нужно: задачи выполняет ваш "
                                             "Claude по ней. Дунмар только передаёт их и ответы.");
    const struct {
        const char *agent;
        QList<K> middle;
        bool custom;
        QString install;
        QString payment;
    } cases[] = {
        {"claude", {K::Command, K::LoginHelp}, false, claudeCommand(), claudePay},
        {"", {K::Command, K::LoginHelp}, false, claudeCommand(), claudePay},
        {"gemini", {K::Command, K::LoginHelp}, false, claudeCommand(), claudePay},
        {"codex", {K::Command, K::LoginHelp}, false, codexCommand(),
         QStringLiteral("Если вошли подпиской — платить отдельно не нужно: задачи выполняет ваш Codex по ней. Дунмар "
                        "только передаёт их и ответы.")},
        {"custom", {K::OwnProgram}, true, QString(),
         QStringLiteral("Платить отдельно не нужно: задачи выполняет ваша программа на вашем компьютере. Дунмар только "
                        "передаёт их и ответы.")},
    };
    for (const auto &c : cases) {
        const auto rows = guideRows({QString::fromUtf8(c.agent), {}, false, false, 0, {}, std::nullopt, zeros});
        EXPECT_EQ(kinds(rows), head + c.middle + (c.custom ? customTail : tail)) << c.agent;
        QStringList expected{QStringLiteral("sudo apt install nodejs npm")};
        if (!c.install.isEmpty())
            expected << c.install;
        expected << QStringLiteral("cd ~/Projects");
        EXPECT_EQ(commands(rows), expected) << c.agent;
        EXPECT_EQ(rows.constLast().text, c.payment) << c.agent;
        EXPECT_EQ(rows.constFirst().text, QStringLiteral("Как подключить компьютер"));
    }
}

TEST(SheetStateTest, InstallCommandsTakeNothingFromASharedFolderAndPipeNothingIntoAShell)
{
    EXPECT_EQ(codexCommand(), QStringLiteral("npm install -g --prefix ~/.local @openai/codex && echo 'export "
                                             "PATH=\"$HOME/.local/bin:$PATH\"' >> ~/.bashrc && export "
                                             "PATH=\"$HOME/.local/bin:$PATH\" && codex"));
    EXPECT_EQ(claudeCommand(), QStringLiteral("npm install -g --prefix ~/.local @anthropic-ai/claude-code && echo "
                                              "'export PATH=\"$HOME/.local/bin:$PATH\"' >> ~/.bashrc && export "
                                              "PATH=\"$HOME/.local/bin:$PATH\" && claude"));
    for (const QString &command : {nodeCommand(), codexCommand(), claudeCommand(), folderCommand()}) {
        EXPECT_FALSE(command.contains(QStringLiteral("/tmp"))) << command.toStdString();
        EXPECT_FALSE(command.contains(QStringLiteral("| bash"))) << command.toStdString();
        EXPECT_FALSE(command.contains(QStringLiteral("| sh"))) << command.toStdString();
        EXPECT_FALSE(command.contains(QStringLiteral("curl"))) << command.toStdString();
        EXPECT_FALSE(command.contains(QStringLiteral("zsh"))) << command.toStdString();
    }
}

TEST(SheetStateTest, AFreshKeyTurnsTheButtonIntoTheCommandWhoseAgentPartFollowsTheChips)
{
    // The command's head up to the program part, from the connect command's rule.
    const QString program[] = {QStringLiteral(" -- claude -p"), QStringLiteral(" -- codex exec"),
                               QStringLiteral(" -- claude -p --permission-mode acceptEdits"),
                               QStringLiteral(" -- codex exec --full-auto"), QStringLiteral(" -- ollama run qwen2.5"),
                               QString()};
    const struct {
        const char *agent;
        bool edits;
        const char *own;
        int part;
    } cases[] = {
        {"claude", false, "", 0}, {"codex", false, "", 1},   {"claude", true, "", 2},
        {"codex", true, "", 3},   {"custom", true, " ollama run qwen2.5\n", 4}, {"custom", false, "", 5},
    };
    const QString head = *connectCommand(freshKey, false, QStringLiteral("custom"), {}, zeros);
    for (const auto &c : cases) {
        const auto rows =
            guideRows({QString::fromUtf8(c.agent), QString::fromUtf8(c.own), c.edits, false, 1, {}, freshKey, zeros});
        const auto row = secretRow(rows);
        ASSERT_TRUE(row) << c.agent;
        EXPECT_EQ(row->command, head + program[c.part]) << c.agent << c.edits;
        EXPECT_TRUE(row->command.contains(QStringLiteral("'AbCd.Ef_Gh-12345'")));
        EXPECT_EQ(row->note, QStringLiteral("Ключ показывается один раз и даёт доступ к компьютеру через Дунмар — не "
                                            "пересылайте его другим."));
        EXPECT_FALSE(kinds(rows).contains(K::KeyButton));
        const auto at = kinds(rows).indexOf(K::Command, kinds(rows).indexOf(K::EditsSwitch) + 1);
        EXPECT_EQ(kinds(rows).mid(kinds(rows).lastIndexOf(K::Command) + 1, 2), (QList<K>{K::SaveFile, K::Warning}))
            << at;
    }
}

TEST(SheetStateTest, AKeyUnfitForTheShellShowsNoCommand)
{
    for (const char *key : {"short", "has'quote-in-it-long", "спасибо-ключ-длинный", ""}) {
        const auto rows = guideRows({QStringLiteral("claude"), {}, false, false, 1, {}, QString::fromUtf8(key), zeros});
        EXPECT_FALSE(secretRow(rows)) << key;
        EXPECT_TRUE(kinds(rows).contains(K::KeyButton)) << key;
        EXPECT_FALSE(kinds(rows).contains(K::SaveFile)) << key;
    }
}

TEST(SheetStateTest, TheKeyButtonSaysWhetherAnOldKeyStopsWorking)
{
    const struct {
        bool adding;
        qsizetype count;
        const char *selected;
        const char *label;
        bool add;
        bool carriesComputer;
    } cases[] = {
        {false, 0, "", "Получить ключ компьютера", true, false},
        {true, 0, "", "Получить ключ компьютера", true, false},
        {true, 2, "Ноутбук", "Получить ключ компьютера", true, false},
        {false, 1, "Ноутбук", "Новый ключ (прежний перестанет работать)", false, true},
        {false, 2, "Ноутбук", "Новый ключ для «Ноутбук» (прежний перестанет работать)", false, true},
        {false, 3, "", "Новый ключ для «» (прежний перестанет работать)", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyButtonLabel(c.adding, c.count, QString::fromUtf8(c.selected)), QString::fromUtf8(c.label));
        const std::optional<QString> selected =
            *c.selected ? std::optional(QStringLiteral("pc-1")) : std::optional<QString>();
        const KeyRequest request = keyRequest(c.adding, c.count, selected);
        EXPECT_EQ(request.add, c.add) << c.label;
        EXPECT_EQ(request.computerId.has_value(), c.carriesComputer) << c.label;
    }
}

TEST(SheetStateTest, ThePillCarriesTheTextInTheLookItIsDrawnIn)
{
    const struct {
        const char *text;
        bool strict;
        QColor ink;
        QColor capsule;
    } cases[] = {
        {"Поправь опечатки в README", true, QColor(185, 204, 244), QColor(24, 36, 65)},
        {"Поправь опечатки в README", false, QColor(210, 206, 253), QColor(43, 39, 65)},
        {"", false, QColor(210, 206, 253), QColor(43, 39, 65)},
        {"  git status  ", true, QColor(185, 204, 244), QColor(24, 36, 65)},
    };
    for (const auto &c : cases) {
        const PillLabel label = promptPillLabel(QString::fromUtf8(c.text), c.strict);
        EXPECT_EQ(label.text, QString::fromUtf8(c.text));
        EXPECT_EQ(label.fontSize, 12.5);
        EXPECT_EQ(label.horizontalPadding, 11);
        EXPECT_EQ(label.verticalPadding, 7);
        EXPECT_EQ(label.textColor, c.ink) << c.text;
        EXPECT_EQ(label.capsuleColor, c.capsule) << c.text;
    }
}

TEST(SheetStateTest, DictationLeavesTheWordsWithoutBlanksAround)
{
    const struct {
        const char *heard;
        const char *task;
    } cases[] = {
        {"найди баг", "найди баг"},
        {"  найди баг \t", "найди баг"},
        {"\nнайди\nбаг\n", "найди\nбаг"},
        {" \n\t ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerSheetModel::dictated(QString::fromUtf8(c.heard)), QString::fromUtf8(c.task)) << c.heard;
}

TEST(SheetStateTest, SavedCommandsNeverTakeAnExistingName)
{
    EXPECT_EQ(ComputerSheetModel::saveName(1), QStringLiteral("dunmar-connect.sh"));
    EXPECT_EQ(ComputerSheetModel::saveName(2), QStringLiteral("dunmar-connect-2.sh"));
    EXPECT_EQ(ComputerSheetModel::saveName(11), QStringLiteral("dunmar-connect-11.sh"));
}

} // namespace
} // namespace dunmar::computer::sheet_state_test
