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
        <source>Напоминания</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Проекты</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>Задачи</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>Планы</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>Поручения</source>
        <translation>Assignments</translation>
    </message>
    <message>
        <source>Сообщения</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>%1 активных · синхронно с Apple</source>
        <translation>%1 active · synced with Apple</translation>
    </message>
    <message>
        <source>Синхронно с Напоминаниями Apple</source>
        <translation>Synced with Apple Reminders</translation>
    </message>
    <message>
        <source>%1 %2 · %3 открыто</source>
        <translation>%1 %2 · %3 open</translation>
    </message>
    <message>
        <source>%1 открытых · %2 срочных</source>
        <translation>%1 open · %2 urgent</translation>
    </message>
    <message>
        <source>Из совещаний и звонков</source>
        <translation>From meetings and calls</translation>
    </message>
    <message>
        <source>%1 в работе · кому и что поручено</source>
        <translation>%1 in progress · who was asked what</translation>
    </message>
    <message>
        <source>%1 в работе · %2 просрочено</source>
        <translation>%1 in progress · %2 overdue</translation>
    </message>
    <message>
        <source>доска</source>
        <translation>board</translation>
    </message>
    <message>
        <source>доски</source>
        <translation>boards</translation>
    </message>
    <message>
        <source>досок</source>
        <translation>boards</translation>
    </message>
    <message>
        <source>включено</source>
        <translation>on</translation>
    </message>
    <message>
        <source>выключено</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Срочно</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>Важно</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>Потом</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Закрепить</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Лаванда</source>
        <translation>Lavender</translation>
    </message>
    <message>
        <source>Мята</source>
        <translation>Mint</translation>
    </message>
    <message>
        <source>Небо</source>
        <translation>Sky</translation>
    </message>
    <message>
        <source>Янтарь</source>
        <translation>Amber</translation>
    </message>
    <message>
        <source>Роза</source>
        <translation>Rose</translation>
    </message>
    <message>
        <source>Графит</source>
        <translation>Graphite</translation>
    </message>
    <message>
        <source>Светлая</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Иконка</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Выберите, как Дунмар выглядит на экране «Домой».</source>
        <translation>Choose how Dunmar looks on your desktop.</translation>
    </message>
</context>
</TS>
