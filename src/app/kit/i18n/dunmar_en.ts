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
</context>
</TS>
