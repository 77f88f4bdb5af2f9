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
        <source>Ключ облака недоступен, пока телефон заблокирован</source>
        <translation>The cloud key is unavailable while the keyring is locked</translation>
    </message>
    <message>
        <source>Нет связи с облаком Дунмара</source>
        <translation>No connection to the Dunmar cloud</translation>
    </message>
    <message>
        <source>Облако не узнало это устройство — подключите заново</source>
        <translation>The cloud did not recognise this device — connect again</translation>
    </message>
    <message>
        <source>Облако просит подождать</source>
        <translation>The cloud asks you to wait</translation>
    </message>
    <message>
        <source>Место для файлов в облаке закончилось — удалите старое</source>
        <translation>Cloud file storage is full — delete old files</translation>
    </message>
    <message>
        <source>Облако ответило ошибкой </source>
        <translation>The cloud answered with error </translation>
    </message>
    <message>
        <source>Облачный ИИ выключен — Настройки → Конфиденциальность</source>
        <translation>Cloud AI is off — Settings → Privacy</translation>
    </message>
    <message>
        <source>Облако не подключено</source>
        <translation>The cloud is not connected</translation>
    </message>
    <message>
        <source>Код не подошёл</source>
        <translation>The code did not work</translation>
    </message>
    <message>
        <source>Без имени</source>
        <translation>No name</translation>
    </message>
    <message>
        <source>🔒 Зашифровано ключом другого устройства</source>
        <translation>🔒 Encrypted with another device's key</translation>
    </message>
</context>
</TS>
