#include "reminders/ReminderEditorModel.h"

#include "model/AppModel.h"
#include "reminders/RemindersStore.h"

#include "StoreFixture.h"

using namespace dunmar;
using Unit = RepeatRule::Unit;

namespace {

class ReminderEditorTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        group = std::make_unique<SettingsSuite>(QStringLiteral("group"), QDir(home.path()).filePath(QStringLiteral("group.json")));
        app = std::make_unique<AppModel>(settings.get(), group.get());
        app->reminders()->requestAccess();
        ASSERT_TRUE(settle([&] { return app->reminders()->loaded(); }));
        editor.setNav(app->nav());
        editor.setStore(app->reminders());
    }
    RemindersStore &store() { return *app->reminders(); }
    void open(const QString &id)
    {
        app->setSheet(AppSheet::editReminder(id));
        editor.setReminderId(id);
        editor.load();
    }
    QStringList lit(const QVariantList &chips) const
    {
        QStringList out;
        for (const QVariant &c : chips)
            if (c.toMap()["on"].toBool())
                out << c.toMap()["label"].toString();
        return out;
    }
    QString labelOf(const QVariantList &chips, const QString &key) const
    {
        for (const QVariant &c : chips)
            if (c.toMap()["key"] == key)
                return c.toMap()["label"].toString();
        return {};
    }

    std::unique_ptr<SettingsSuite> group;
    std::unique_ptr<AppModel> app;
    ReminderEditorModel editor;
};

} // namespace

TEST_F(ReminderEditorTest, AnUndatedReminderGetsTodayFromATimeOrARule)
{
    const QString id = *store().add(QStringLiteral("Без даты"), {});
    open(id);
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"Без срока"}));
    EXPECT_EQ(lit(editor.timeChips()), (QStringList{"Без времени"}));
    EXPECT_EQ(labelOf(editor.dayChips(), "date"), QString::fromUtf8("Дата…"));

    editor.pickTime(QStringLiteral("540"));
    EXPECT_EQ(store().item(id)->due, at(3, 11, 9));
    EXPECT_EQ(lit(editor.timeChips()), (QStringList{"9:00"}));
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"Сегодня"}));

    const QString other = *store().add(QStringLiteral("Повтор"), {});
    open(other);
    editor.pickRepeat(2);
    EXPECT_EQ(store().item(other)->due, at(3, 11));
    EXPECT_FALSE(store().item(other)->hasTime);
    EXPECT_EQ(store().item(other)->repeatRule, (RepeatRule{Unit::Week, 1}));

    const QString third = *store().add(QStringLiteral("Другое"), {});
    open(third);
    editor.pickTime(QStringLiteral("custom"));
    EXPECT_TRUE(editor.customTime());
    EXPECT_EQ(store().item(third)->due, at(3, 11, 10));
    editor.stepTime(-1);
    EXPECT_EQ(editor.stepperText(), QStringLiteral("9:45"));
}

TEST_F(ReminderEditorTest, NoDateClearsTimeAndRepeatInOneWrite)
{
    const QString id = *store().add(QStringLiteral("Ежемесячно"), {at(3, 12), 1080, RepeatRule{Unit::Month, 1}});
    open(id);
    EXPECT_EQ(lit(editor.repeatChips()), (QStringList{"Каждый месяц"}));
    const QString monday = *store().add(QStringLiteral("Планёрка"), {at(3, 16), 540, RepeatRule{Unit::Week, 1, 2}});
    open(monday);
    EXPECT_EQ(lit(editor.repeatChips()), (QStringList{"Каждую неделю"}));
    open(id);
    editor.pickDay(QStringLiteral("none"));
    const auto item = *store().item(id);
    EXPECT_FALSE(item.due);
    EXPECT_FALSE(item.repeatRule);
}

TEST_F(ReminderEditorTest, TheDateChipAndTheGrid)
{
    const QString id = *store().add(QStringLiteral("Через пять дней"), {at(3, 16), std::nullopt, std::nullopt});
    open(id);
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"16 марта"}));
    editor.toggleCalendar();
    EXPECT_TRUE(app->calendarOpen());
    editor.pickGridDay(QDate(2026, 3, 12));
    EXPECT_TRUE(app->calendarOpen());
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"Дата…"}));
    editor.toggleCalendar();
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"Завтра"}));
    editor.toggleCalendar();
    editor.pickGridDay(QDate(2026, 3, 21));
    editor.toggleCalendar();
    EXPECT_EQ(lit(editor.dayChips()), (QStringList{"21 марта"}));
    editor.pickDay(QStringLiteral("0"));
    EXPECT_FALSE(app->calendarOpen());
}

TEST_F(ReminderEditorTest, TimesPresetsAndSteps)
{
    const QString half = *store().add(QStringLiteral("10:30"), {at(3, 12), 630, std::nullopt});
    open(half);
    EXPECT_TRUE(editor.customTime());
    EXPECT_EQ(lit(editor.timeChips()), (QStringList{"10:30"}));
    const QString noon = *store().add(QStringLiteral("12:00"), {at(3, 12), 720, std::nullopt});
    open(noon);
    EXPECT_FALSE(editor.customTime());
    EXPECT_EQ(lit(editor.timeChips()), (QStringList{"12:00"}));

    const QString midnight = *store().add(QStringLiteral("0:00"), {at(3, 12), 0, std::nullopt});
    open(midnight);
    editor.stepTime(-1);
    EXPECT_EQ(store().item(midnight)->due, at(3, 12, 23, 45));
    const QString late = *store().add(QStringLiteral("23:50"), {at(3, 12), 1430, std::nullopt});
    open(late);
    editor.stepTime(+1);
    EXPECT_EQ(store().item(late)->due, at(3, 12, 0, 5));

    const struct {
        qint64 minutes;
        const char *ru;
        const char *en;
    } texts[] = {{0, "0:00", "12:00\u00A0AM"}, {720, "12:00", "12:00\u00A0PM"}, {1439, "23:59", "11:59\u00A0PM"}, {540, "9:00", "9:00\u00A0AM"}};
    for (const auto &t : texts) {
        EXPECT_EQ(ReminderEditorModel::timeText(t.minutes, false), QString::fromUtf8(t.ru));
        EXPECT_EQ(ReminderEditorModel::timeText(t.minutes, true), QString::fromUtf8(t.en));
    }
}

TEST_F(ReminderEditorTest, ListsRepeatTitleAndDelete)
{
    const QString id = *store().add(QStringLiteral("Старое"), {at(3, 12), 600, RepeatRule{Unit::Week, 2}});
    open(id);
    EXPECT_TRUE(editor.listChips().isEmpty());
    EXPECT_TRUE(lit(editor.repeatChips()).isEmpty());
    editor.pickRepeat(2);
    EXPECT_EQ(store().item(id)->repeatRule, (RepeatRule{Unit::Week, 1}));

    const auto home = app->reminders()->lists().size();
    EXPECT_EQ(home, 1);

    editor.setTitle(QString());
    editor.done();
    EXPECT_EQ(store().item(id)->title, QStringLiteral("Старое"));
    EXPECT_EQ(app->sheet(), AppSheet::none());
    open(id);
    editor.setTitle(QStringLiteral("Новое"));
    editor.leave();
    EXPECT_EQ(store().item(id)->title, QStringLiteral("Новое"));

    editor.tapDelete();
    EXPECT_EQ(editor.deleteLabel(), QString::fromUtf8("Точно?"));
    EXPECT_TRUE(store().item(id));
    editor.tapDelete();
    EXPECT_FALSE(store().item(id));
    EXPECT_FALSE(editor.exists());
    EXPECT_EQ(app->sheet(), AppSheet::none());
}
