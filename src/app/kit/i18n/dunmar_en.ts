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
</context>
</TS>
