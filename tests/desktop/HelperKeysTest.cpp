#include "desktop/HelperKeys.h"
#include "desktop/HelperTexts.h"

#include "platform/SettingsSuite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using dunmar::SettingsSuite;
namespace keys = dunmar::helperKeys;
namespace texts = dunmar::helperTexts;

namespace {

TEST(HelperKeys, StoredChoicesDefaultsAndTheClashRule)
{
    const struct {
        QVariant call, talk;   // invalid: not stored
        int callKey, talkKey;
    } table[] = {
        {{}, {}, 54, 61},
        {61, {}, 61, 60},
        {55, 55, 55, 61},
        {61, 61, 61, 60},
        {{}, QStringLiteral("62"), 54, 61},     // text is no key
        {QStringLiteral("55"), 62, 54, 62},
        {63, 63, 54, 61},                       // the key no program sees reads as absent
        {62, 54, 62, 54},
        {60, 60, 60, 61},
        {54.5, {}, 54, 61},                     // not a whole number
        {true, 60, 54, 60},
        {99, {}, 99, 61},                       // an unknown code is kept
    };
    for (const auto &row : table) {
        QTemporaryDir dir;
        SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
        if (row.call.isValid())
            settings.setValue(QStringLiteral("helperKey"), row.call);
        if (row.talk.isValid())
            settings.setValue(QStringLiteral("helperTalkKey"), row.talk);
        const std::string what = row.call.toString().toStdString() + " / " + row.talk.toString().toStdString();
        EXPECT_EQ(keys::callKey(&settings), row.callKey) << what;
        EXPECT_EQ(keys::talkKey(&settings), row.talkKey) << what;
        // The rule moves the talk key without writing it back.
        EXPECT_EQ(settings.value(QStringLiteral("helperTalkKey")), row.talk) << what;
    }
    EXPECT_EQ(keys::callKey(nullptr), 54);
    EXPECT_EQ(keys::talkKey(nullptr), 61);
}

TEST(HelperKeys, NamesInTheHelpersSentences)
{
    const std::pair<int, const char *> table[] = {
        {54, "правый Super"}, {55, "левый Super"}, {60, "правый Shift"}, {61, "правый Alt"},
        {62, "правый Ctrl"},  {63, "клавишу"},     {0, "клавишу"},       {58, "клавишу"}, {-1, "клавишу"},
    };
    for (const auto &[code, name] : table)
        EXPECT_EQ(keys::keyName(code), QString::fromUtf8(name)) << code;
    EXPECT_EQ(texts::greeting(keys::keyName(60)), QStringLiteral("Я тут. Держите правый Shift и говорите — или напишите мне ✎"));
}

TEST(HelperTexts, TheNounAfterAdded)
{
    const std::pair<int, const char *> russian[] = {
        {1, "задачу"}, {2, "задачи"}, {5, "задач"}, {11, "задач"}, {21, "задачу"}, {22, "задачи"},
        {4, "задачи"}, {12, "задач"}, {14, "задач"}, {111, "задач"}, {101, "задачу"}, {0, "задач"},
    };
    for (const auto &[n, noun] : russian)
        EXPECT_EQ(texts::addedNoun(n, false), QString::fromUtf8(noun)) << n;
    EXPECT_EQ(texts::addedNoun(1, true), QStringLiteral("задачу"));
    EXPECT_EQ(texts::addedNoun(21, true), QStringLiteral("задач"));
    EXPECT_EQ(texts::added(6, false), QStringLiteral("Добавил 6 задач — они в «Задачах»"));
    EXPECT_EQ(texts::added(0, false), QStringLiteral("Сохранил"));
}

TEST(HelperTexts, NoteResultAndRecordingClock)
{
    const QString summary = QString(200, u'а');
    const QStringList six {"Один", "Два", "Три", "Четыре", "Пять", "Шесть"};
    EXPECT_EQ(texts::noteReply(QStringLiteral("  \n"), {}), QStringLiteral("Заметка готова"));
    EXPECT_EQ(texts::noteReply(summary, six), QStringLiteral("Заметка готова: ") + QString(140, u'а')
                                                   + QStringLiteral("…\n• Один\n• Два\n• Три\n• Четыре\n…и ещё 2"));
    EXPECT_EQ(texts::noteReply(QString(140, u'б'), {}), QStringLiteral("Заметка готова: ") + QString(140, u'б'));

    const QList<dunmar::HelperChoice> withTasks {{QStringLiteral("add"), QStringLiteral("Добавить задачи (6)"), true},
                                                 {QStringLiteral("open"), QStringLiteral("Проверить в Дунмаре"), false}};
    const QList<dunmar::HelperChoice> without {{QStringLiteral("open"), QStringLiteral("Открыть в Дунмаре"), true},
                                               {QStringLiteral("ok"), QStringLiteral("Понятно"), false}};
    EXPECT_EQ(texts::noteChoices(6), withTasks);
    EXPECT_EQ(texts::noteChoices(0), without);

    const auto note = texts::recordingLine(dunmar::VoiceKind::Note, keys::keyName(54));
    const auto call = texts::recordingLine(dunmar::VoiceKind::Call, keys::keyName(54));
    const std::pair<qint64, const char *> clock[] = {{0, "0:00"}, {5, "0:05"}, {65, "1:05"}, {75, "1:15"}, {600, "10:00"}};
    for (const auto &[seconds, shown] : clock)
        EXPECT_EQ(note.at(seconds), QStringLiteral("Записываю заметку · ") + QString::fromUtf8(shown)
                                        + QStringLiteral("\nНажмите на меня или дважды правый Super — закончить, ✕ — не сохранять"));
    EXPECT_EQ(call.at(0), QStringLiteral("Записываю совещание · 0:00\nНажмите на меня или дважды правый Super — закончить, ✕ — без разбора"));
}

} // namespace
