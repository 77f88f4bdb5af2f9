<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Dunmar</name>
    <message>
        <source>Нет</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>На iPhone</source>
        <translation>On this computer</translation>
    </message>
    <message>
        <source>Свой сервер</source>
        <translation>Own server</translation>
    </message>
    <message>
        <source>каждый день</source>
        <translation>every day</translation>
    </message>
    <message>
        <source>каждую неделю</source>
        <translation>every week</translation>
    </message>
    <message>
        <source>каждый месяц</source>
        <translation>every month</translation>
    </message>
    <message>
        <source>каждый год</source>
        <translation>every year</translation>
    </message>
    <message>
        <source>раз в квартал</source>
        <translation>every quarter</translation>
    </message>
    <message>
        <source>раз в полгода</source>
        <translation>every six months</translation>
    </message>
    <message>
        <source>раз в %1 %2</source>
        <translation>every %1 %2</translation>
    </message>
    <message>
        <source>день</source>
        <translation>day</translation>
    </message>
    <message>
        <source>дня</source>
        <translation>days</translation>
    </message>
    <message>
        <source>дней</source>
        <translation>days</translation>
    </message>
    <message>
        <source>неделю</source>
        <translation>week</translation>
    </message>
    <message>
        <source>недели</source>
        <translation>weeks</translation>
    </message>
    <message>
        <source>недель</source>
        <translation>weeks</translation>
    </message>
    <message>
        <source>месяц</source>
        <translation>month</translation>
    </message>
    <message>
        <source>месяца</source>
        <translation>months</translation>
    </message>
    <message>
        <source>месяцев</source>
        <translation>months</translation>
    </message>
    <message>
        <source>год</source>
        <translation>year</translation>
    </message>
    <message>
        <source>года</source>
        <translation>years</translation>
    </message>
    <message>
        <source>лет</source>
        <translation>years</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Архив · %1</source>
        <translation>Archive · %1</translation>
    </message>
    <message>
        <source>Без времени</source>
        <translation>No time</translation>
    </message>
    <message>
        <source>Без срока</source>
        <translation>No date</translation>
    </message>
    <message>
        <source>без времени</source>
        <translation>no time</translation>
    </message>
    <message>
        <source>без срока</source>
        <translation>no date</translation>
    </message>
    <message>
        <source>Пн</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Вт</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>Ср</source>
        <translation>We</translation>
    </message>
    <message>
        <source>Чт</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>Пт</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Сб</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Вс</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Встреча</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Говорите…</source>
        <translation>Speak…</translation>
    </message>
    <message>
        <source>Дата…</source>
        <translation>Date…</translation>
    </message>
    <message>
        <source>Делаю чёткое напоминание…</source>
        <translation>Making a clear reminder…</translation>
    </message>
    <message>
        <source>Другое…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>Сегодня</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Завтра</source>
        <translation>Tomorrow</translation>
    </message>
    <message>
        <source>Послезавтра</source>
        <translation>Day after tomorrow</translation>
    </message>
    <message>
        <source>Закреплено</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>Назначено в Дунмаре</source>
        <translation>Scheduled in Dunmar</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Отметить</source>
        <translation>Mark done</translation>
    </message>
    <message>
        <source>Снять отметку</source>
        <translation>Mark not done</translation>
    </message>
    <message>
        <source>Просрочено</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>Распознавание речи сейчас недоступно</source>
        <translation>Speech recognition is not available now</translation>
    </message>
    <message>
        <source>Точно?</source>
        <translation>Sure?</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>позвонить в ПЭК завтра в 10</source>
        <translation>call the courier tomorrow at 10</translation>
    </message>
    <message>
        <source>Не повторять</source>
        <translation>Don’t repeat</translation>
    </message>
    <message>
        <source>Каждый день</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>Каждую неделю</source>
        <translation>Every week</translation>
    </message>
    <message>
        <source>Каждый месяц</source>
        <translation>Every month</translation>
    </message>
    <message>
        <source>Раз в квартал</source>
        <translation>Every quarter</translation>
    </message>
    <message>
        <source>Раз в полгода</source>
        <translation>Every six months</translation>
    </message>
    <message>
        <source>Каждый год</source>
        <translation>Every year</translation>
    </message>
    <message>
        <source>Архив · сделано сегодня</source>
        <translation>Archive · done today</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Дунмар показывает и меняет ваши Напоминания Apple — всё, что заведено на iPhone, Mac и в Siri.</source>
        <translation>Dunmar shows and changes your reminders — everything you keep in your reminder lists.</translation>
    </message>
    <message>
        <source>Когда</source>
        <translation>When</translation>
    </message>
    <message>
        <source>Надиктовать</source>
        <translation>Dictate</translation>
    </message>
    <message>
        <source>Напишите сверху, например: «позвонить в ПЭК завтра в 10».</source>
        <translation>Type above, for example: “call the courier tomorrow at 10”.</translation>
    </message>
    <message>
        <source>Напоминание</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>Напоминаний нет</source>
        <translation>No reminders</translation>
    </message>
    <message>
        <source>Нужен доступ к Напоминаниям</source>
        <translation>Access to reminders is needed</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>Понял:</source>
        <translation>Got it:</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Что напомнить</source>
        <translation>What to remind</translation>
    </message>
    <message>
        <source>шаг 15 мин</source>
        <translation>step 15 min</translation>
    </message>
</context>
</TS>
