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
        <source>Начать совещание</source>
        <translation>Start meeting</translation>
    </message>
    <message>
        <source>Начать заметку</source>
        <translation>Start note</translation>
    </message>
    <message>
        <source>Закончить запись</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Пауза записи</source>
        <translation>Pause recording</translation>
    </message>
    <message>
        <source>Отметка в записи</source>
        <translation>Mark in recording</translation>
    </message>
    <message>
        <source>Заметка разобрана</source>
        <translation>Note processed</translation>
    </message>
    <message>
        <source>План готов</source>
        <translation>Plan is ready</translation>
    </message>
    <message>
        <source>Разговор разобран</source>
        <translation>Call processed</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
</TS>
