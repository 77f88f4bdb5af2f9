#include "settings/SettingsPages.h"

#include "vocabulary/VocabularyWords.h"

#include "kit/UiText.h"
#include "llm/LitePanelState.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "mascot/MascotLook.h"
#include "tasks/WorkSchedule.h"

#include <QMetaEnum>

namespace dunmar {

namespace {

const char *const pageTitles[] = {
    QT_TRANSLATE_NOOP("Dunmar", "Вызов помощника"),
    QT_TRANSLATE_NOOP("Dunmar", "Распознавание"),
    QT_TRANSLATE_NOOP("Dunmar", "Уведомления"),
    QT_TRANSLATE_NOOP("Dunmar", "Разрешения"),
    QT_TRANSLATE_NOOP("Dunmar", "Дунмар Лайт"),
    QT_TRANSLATE_NOOP("Dunmar", "График работы"),
    QT_TRANSLATE_NOOP("Dunmar", "Профиль"),
    QT_TRANSLATE_NOOP("Dunmar", "Команда"),
    QT_TRANSLATE_NOOP("Dunmar", "Своя модель"),
    QT_TRANSLATE_NOOP("Dunmar", "Мой компьютер"),
    QT_TRANSLATE_NOOP("Dunmar", "Словарь"),
    QT_TRANSLATE_NOOP("Dunmar", "Помощник"),
    QT_TRANSLATE_NOOP("Dunmar", "Иконка"),
    QT_TRANSLATE_NOOP("Dunmar", "Поддержка"),
    QT_TRANSLATE_NOOP("Dunmar", "Условия и конфиденциальность"),
    QT_TRANSLATE_NOOP("Dunmar", "Ответы пользователям"),
    QT_TRANSLATE_NOOP("Dunmar", "Показ помощников"),
    QT_TRANSLATE_NOOP("Dunmar", "Конфиденциальность"),
};

using P = SettingsPage::Value;

} // namespace

QList<SettingsPage::Value> SettingsPage::all()
{
    QList<Value> out;
    for (int i = 0; i <= int(Value::Privacy); ++i)
        out << Value(i);
    return out;
}

QString SettingsPage::raw(Value page)
{
    QString s = QString::fromLatin1(QMetaEnum::fromType<Value>().valueToKey(int(page)));
    s[0] = s[0].toLower();
    return s;
}

std::optional<SettingsPage::Value> SettingsPage::fromRaw(const QString &raw)
{
    for (Value v : all())
        if (SettingsPage::raw(v) == raw)
            return v;
    return std::nullopt;
}

QString SettingsPage::title(Value page)
{
    return uiText(pageTitles[int(page)]);
}

bool SettingsPage::shownAsColumn(Value page)
{
    switch (page) {
    case P::Launch: case P::Recognition: case P::Notifications: case P::Permissions: case P::Lite:
    case P::Schedule: case P::Showcase: case P::Privacy:
        return true;
    default:
        return false;
    }
}

std::optional<SettingsPage::Value> SettingsPage::forTitle(const QString &title)
{
    if (title.startsWith(uiText("Команда")))
        return P::Team;
    static const QList<std::pair<const char *, Value>> table{
        {"График работы", P::Schedule},
        {"Дунмар Лайт", P::Lite},
        {"Своя модель", P::Own},
        {"Мой компьютер", P::Computer},
        {"Вызов помощника", P::Launch},
        {"Запуск без приложения", P::Launch},
        {"Распознавание и модели", P::Recognition},
        {"Словарь названий", P::Vocabulary},
        {"Помощник", P::Mascot},
        {"Иконка приложения", P::Icon},
        {"Уведомления", P::Notifications},
        {"Разрешения", P::Permissions},
        {"Ответы пользователям", P::SupportInbox},
        {"Показ помощников", P::Showcase},
        {"Поддержка", P::Support},
        {"Условия и конфиденциальность", P::Legal},
        {"Конфиденциальность", P::Privacy},
        {"Профиль", P::Profile},
    };
    for (const auto &[key, page] : table)
        if (uiText(key) == title)
            return page;
    return std::nullopt;
}

QStringList settingsSections()
{
    return {"Работа", "Искусственный интеллект", "Запись", "Оформление", "Сообщения", "Уведомления и доступ",
            "Для владельца", "Помощь"};
}

const QList<SettingsRow> &settingsRows()
{
    static const QList<SettingsRow> rows{
        {"Работа", "График работы", "calendar.badge.clock", P::Schedule, "SchedulePage.qml", false, {},
         [](const SettingsContext &c) { return c.schedule ? scheduleSummary(*c.schedule) : QString(); }},
        {"Работа", "Команда", "person.3.fill", P::Team, {}, true, {},
         [](const SettingsContext &) { return uiText("Участники, доска, приглашения"); }, "page.team"},
        {"Искусственный интеллект", "Дунмар Лайт", "cpu", P::Lite, "LitePage.qml", false, {},
         [](const SettingsContext &c) { return c.lite ? lite::statusText(*c.lite) : QString(); }},
        {"Искусственный интеллект", "Своя модель", "key", P::Own, "OwnModelPage.qml", true, {},
         [](const SettingsContext &c) { return ownModelSummary(c.own); }},
        {"Искусственный интеллект", "Мой компьютер", "desktopcomputer", P::Computer, {}, true, {},
         [](const SettingsContext &) { return uiText("Задачи ИИ на вашем компьютере"); }, "page.computer"},
        {"Запись", "Вызов помощника", "command", P::Launch, {}, false, {},
         [](const SettingsContext &) { return uiText("Дважды нажать клавишу — помощник поверх всех окон"); }, "page.launch"},
        {"Запись", "Распознавание и модели", "waveform", P::Recognition, "RecognitionPage.qml", false, {},
         [](const SettingsContext &) { return uiText("На этом компьютере, свой сервер, модели речи"); }},
        {"Запись", "Словарь названий", "character.book.closed", P::Vocabulary, {}, true, {},
         [](const SettingsContext &c) { return vocabulary::summary(c.vocabularyCount); }, "page.vocabulary"},
        {"Оформление", "Помощник", "face.smiling", P::Mascot, "MascotPage.qml", true, {},
         [](const SettingsContext &c) { return mascotSummary(c.mascotStyle); }},
        {"Оформление", "Иконка приложения", "app.badge", P::Icon, "IconPage.qml", true, {},
         [](const SettingsContext &) { return uiText("Лаванда, мята, небо и другие"); }},
        {"Уведомления и доступ", "Уведомления", "bell.badge", P::Notifications, "NotificationsPage.qml", false, {},
         [](const SettingsContext &) { return uiText("Сводка утром, днём, вечером · подсказки"); }},
        {"Уведомления и доступ", "Разрешения", "lock.shield", P::Permissions, "PermissionsPage.qml", false, {},
         [](const SettingsContext &) { return uiText("Микрофон, Напоминания, Календарь"); }},
        {"Уведомления и доступ", "Конфиденциальность", "hand.raised", P::Privacy, "PrivacyPage.qml", false, {},
         [](const SettingsContext &) { return uiText("Облачный ИИ, заблокированные"); }},
        {"Для владельца", "Показ помощников", "play.rectangle.fill", P::Showcase, {}, false, {},
         [](const SettingsContext &) { return uiText("Все сценарии, реплики и шутки"); }, "page.showcase"},
        {"Помощь", "Поддержка", "bubble.left.and.text.bubble.right.fill", P::Support, {}, true, {},
         [](const SettingsContext &) { return uiText("Теперь в «Сообщениях»"); }, "cover.support",
         [](const SettingsContext &c) { return c.supportUnread; }},
        {"Помощь", "Знакомство с Дунмаром", "sparkles", std::nullopt, {}, false, "onboarding",
         [](const SettingsContext &) { return uiText("Показать ещё раз"); }},
        {"Помощь", "Условия и конфиденциальность", "doc.text", P::Legal, "LegalPage.qml", true, {},
         [](const SettingsContext &) { return uiText("Как работает Дунмар и что хранит"); }},
        {"Помощь", "Сайт Дунмара", "globe", std::nullopt, {}, false, "site",
         [](const SettingsContext &) { return siteAddress().host(); }},
    };
    return rows;
}

const QList<SettingsBlock> &settingsBlocks()
{
    static const QList<SettingsBlock> blocks{
        {"Сообщения", "Быстрая реакция", "Двойной щелчок по сообщению", "hand.tap", "block.quickReaction"},
    };
    return blocks;
}

QUrl siteAddress()
{
    static const QUrl address(QStringLiteral("https://dunmar.app/?from=app"));
    return address;
}

QString scheduleSummary(const WorkSchedule &s)
{
    return WorkSchedule::daysText(s.days) + QStringLiteral(", ") + WorkSchedule::clockText(s.start) + QStringLiteral("–")
           + WorkSchedule::clockText(s.end);
}

QString ownModelSummary(const OwnModel *own)
{
    if (own && own->isConfigured())
        return OwnModel::title(own->provider()) + uiText(" · подключена");
    return QStringLiteral("YandexGPT, ChatGPT, Claude");
}

QString mascotSummary(const QString &style)
{
    return title(styleFromRaw(style).value_or(MascotStyle::Capsule));
}

} // namespace dunmar
