<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Dunmar</name>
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
        <source>Просрочено</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>На неделе</source>
        <translation>This week</translation>
    </message>
    <message>
        <source>Без срока</source>
        <translation>No due date</translation>
    </message>
    <message>
        <source>Пн</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Вт</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Ср</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Чт</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Пт</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Сб</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>Вс</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Закреплено</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>Сделано</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Архив · сделано</source>
        <translation>Archive · done</translation>
    </message>
    <message>
        <source>Архив · </source>
        <translation>Archive · </translation>
    </message>
    <message>
        <source>Задач пока нет</source>
        <translation>No tasks yet</translation>
    </message>
    <message>
        <source>Нажмите микрофон внизу и расскажите, что нужно сделать, — разложу по дням.</source>
        <translation>Tap the microphone below and say what needs doing — I’ll spread it over the days.</translation>
    </message>
    <message>
        <source>Снять отметку</source>
        <translation>Unmark</translation>
    </message>
    <message>
        <source>Отметить сделанным</source>
        <translation>Mark as done</translation>
    </message>
    <message>
        <source>предложено</source>
        <translation>suggested</translation>
    </message>
    <message>
        <source>Подробностей нет — только название.</source>
        <translation>No details — just the title.</translation>
    </message>
    <message>
        <source>ответить</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>перенос</source>
        <translation>postpone</translation>
    </message>
    <message>
        <source>Ответить отправителю</source>
        <translation>Reply to the sender</translation>
    </message>
    <message>
        <source>Отправителю: «</source>
        <translation>To the sender: “</translation>
    </message>
    <message>
        <source>принял</source>
        <translation>accepted</translation>
    </message>
    <message>
        <source>в работе</source>
        <translation>in progress</translation>
    </message>
    <message>
        <source>нужна помощь</source>
        <translation>needs help</translation>
    </message>
    <message>
        <source>просит перенести срок</source>
        <translation>asks to move the deadline</translation>
    </message>
    <message>
        <source>сделал</source>
        <translation>done</translation>
    </message>
    <message>
        <source>Принял</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>В работе</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>Нужна помощь</source>
        <translation>Need help</translation>
    </message>
    <message>
        <source>Прошу перенести срок</source>
        <translation>Please move the deadline</translation>
    </message>
    <message>
        <source>Сделал</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Закрепить</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Дунмар</source>
        <translation>Dunmar</translation>
    </message>
    <message>
        <source>Завтра срок</source>
        <translation>Due tomorrow</translation>
    </message>
    <message>
        <source>Сегодня срок</source>
        <translation>Due today</translation>
    </message>
    <message>
        <source> · от </source>
        <translation> · from </translation>
    </message>
    <message>
        <source>5/2 (пн–пт)</source>
        <translation>5/2 (Mon–Fri)</translation>
    </message>
    <message>
        <source>6/1 (пн–сб)</source>
        <translation>6/1 (Mon–Sat)</translation>
    </message>
    <message>
        <source>Каждый день</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>Свой</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Рабочие дни</source>
        <translation>Work days</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>Начало работы</source>
        <translation>Start of work</translation>
    </message>
    <message>
        <source>Конец работы</source>
        <translation>End of work</translation>
    </message>
    <message>
        <source>задача</source>
        <translation>task</translation>
    </message>
    <message>
        <source>задачи</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>задач</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>срочно</source>
        <translation>urgent</translation>
    </message>
    <message>
        <source>важно</source>
        <translation>important</translation>
    </message>
    <message>
        <source>потом</source>
        <translation>later</translation>
    </message>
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
        <source>без времени</source>
        <translation>no time</translation>
    </message>
    <message>
        <source>без срока</source>
        <translation>no date</translation>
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
        <source>Назначено в Дунмаре</source>
        <translation>Scheduled in Dunmar</translation>
    </message>
    <message>
        <source>Отметить</source>
        <translation>Mark done</translation>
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
        <source>позвонить в ПЭК завтра в 10</source>
        <translation>call the courier tomorrow at 10</translation>
    </message>
    <message>
        <source>Не повторять</source>
        <translation>Don’t repeat</translation>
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
