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
    <message>
        <source>Другая (OpenAI-совместимая)</source>
        <translation>Other (OpenAI-compatible)</translation>
    </message>
    <message>
        <source>Ключ API и каталог из Yandex Cloud. Работает в России.</source>
        <translation>An API key and a folder from Yandex Cloud. Works in Russia.</translation>
    </message>
    <message>
        <source>Ключ из platform.openai.com. Из России — только через VPN.</source>
        <translation>Key from platform.openai.com. From Russia only over a VPN.</translation>
    </message>
    <message>
        <source>Ключ из console.anthropic.com. Из России — только через VPN.</source>
        <translation>Key from console.anthropic.com. From Russia only over a VPN.</translation>
    </message>
    <message>
        <source>DeepSeek, OpenRouter, LM Studio или Ollama на своём компьютере — адрес, ключ и модель.</source>
        <translation>DeepSeek, OpenRouter, LM Studio or Ollama on your own computer — address, key and model.</translation>
    </message>
    <message>
        <source>Нет ключа</source>
        <translation>No key</translation>
    </message>
    <message>
        <source>Модель не ответила</source>
        <translation>The model did not answer</translation>
    </message>
    <message>
        <source>Ключ не подошёл</source>
        <translation>The key was not accepted</translation>
    </message>
    <message>
        <source>Сервис ответил %1</source>
        <translation>The service answered %1</translation>
    </message>
    <message>
        <source>Неверный адрес</source>
        <translation>Invalid address</translation>
    </message>
    <message>
        <source>Адрес должен начинаться с https:// — http только для своей сети (localhost, .local, 192.168.x)</source>
        <translation>The address must start with https:// — http only for your own network (localhost, .local, 192.168.x)</translation>
    </message>
    <message>
        <source>Сервис не ответил вовремя</source>
        <translation>The service did not answer in time</translation>
    </message>
    <message>
        <source>Запрос отменён</source>
        <translation>The request was cancelled</translation>
    </message>
    <message>
        <source>Сервер не принимает подключение</source>
        <translation>The server refuses the connection</translation>
    </message>
    <message>
        <source>Сервер прервал соединение</source>
        <translation>The server closed the connection</translation>
    </message>
    <message>
        <source>Сервер не найден</source>
        <translation>Server not found</translation>
    </message>
    <message>
        <source>Не удалось установить защищённое соединение</source>
        <translation>A secure connection could not be made</translation>
    </message>
    <message>
        <source>Нет подключения к сети</source>
        <translation>No network connection</translation>
    </message>
    <message>
        <source>Прокси-сервер не пропустил запрос</source>
        <translation>The proxy server did not let the request through</translation>
    </message>
    <message>
        <source>Сервис перенаправил запрос на другой адрес</source>
        <translation>The service redirected the request to another address</translation>
    </message>
    <message>
        <source>Ошибка сети</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>Ключ сохранён — введите новый, чтобы заменить</source>
        <translation>Key saved — enter a new one to replace it</translation>
    </message>
    <message>
        <source>Ключ API</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>Проверяю…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Сохранить и проверить</source>
        <translation>Save and check</translation>
    </message>
    <message>
        <source>Модель отвечает — Дунмар будет думать ею</source>
        <translation>The model answers — Dunmar will think with it</translation>
    </message>
    <message>
        <source>Разбор в облаке Дунмара</source>
        <translation>Analysis in the Dunmar cloud</translation>
    </message>
    <message>
        <source>Что уходит</source>
        <translation>What leaves</translation>
    </message>
    <message>
        <source>Только текст: расшифровка заметки или совещания, сообщение для «Кратко», ваш вопрос помощнику, текст со скриншота. Звук и сами картинки остаются на устройстве.</source>
        <translation>Text only: the transcript of a note or meeting, a message for “Briefly”, your question to the assistant, the text of a screenshot. Sound and the pictures themselves stay on the device.</translation>
    </message>
    <message>
        <source>Куда</source>
        <translation>Where to</translation>
    </message>
    <message>
        <source>На сервер Дунмара в России, оттуда — в YandexGPT (Яндекс Облако). Журналирование запросов у Яндекса выключено, после ответа текст не хранится.</source>
        <translation>To the Dunmar server in Russia, and from there to YandexGPT (Yandex Cloud). Request logging at Yandex is off; the text is not kept after the answer.</translation>
    </message>
    <message>
        <source>Можно без облака</source>
        <translation>You can do without the cloud</translation>
    </message>
    <message>
        <source>Дунмар Лайт думает прямо на устройстве, бесплатно и без интернета. Или подключите свою модель — тогда текст уходит в выбранный вами сервис.</source>
        <translation>Dunmar Lite thinks right on the device, free and offline. Or connect your own model — then the text goes to the service you chose.</translation>
    </message>
    <message>
        <source>Передумали</source>
        <translation>Changed your mind</translation>
    </message>
    <message>
        <source>Выбор меняется в Настройки → Конфиденциальность.</source>
        <translation>The choice changes in Settings → Privacy.</translation>
    </message>
    <message>
        <source>Политика конфиденциальности</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Только на устройстве</source>
        <translation>On this device only</translation>
    </message>
    <message>
        <source>Облачный ИИ выключен</source>
        <translation>Cloud AI is off</translation>
    </message>
    <message>
        <source>Вы выбрали «Только на устройстве». Скачайте Дунмар Лайт (Настройки → Дунмар Лайт) или подключите свою модель. Разрешить облако можно в Настройки → Конфиденциальность.</source>
        <translation>You chose “On this device only”. Download Dunmar Lite (Settings → Dunmar Lite) or connect your own model. You can allow the cloud in Settings → Privacy.</translation>
    </message>
    <message>
        <source>Понятно</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>Своя модель</source>
        <translation>Own model</translation>
    </message>
    <message>
        <source>Дунмар будет думать вашей моделью: запросы идут с устройства прямо в сервис по вашему ключу. Ключ хранится только в связке ключей %1.</source>
        <translation>Dunmar will think with your model: requests go from the device straight to the service with your key. The key is kept only in the keychain of %1.</translation>
    </message>
    <message>
        <source>компьютера</source>
        <translation>this computer</translation>
    </message>
    <message>
        <source>Каталог Yandex Cloud (folder id)</source>
        <translation>Yandex Cloud folder (folder id)</translation>
    </message>
    <message>
        <source>Адрес, например %1</source>
        <translation>Address, for example %1</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Думать моей моделью</source>
        <translation>Think with my model</translation>
    </message>
    <message>
        <source>Вместо облака Дунмара — запас облака не тратится</source>
        <translation>Instead of the Dunmar cloud — your cloud allowance is not used</translation>
    </message>
    <message>
        <source>Удалить ключ</source>
        <translation>Remove key</translation>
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
        <source>Что напомнить</source>
        <translation>What to remind</translation>
    </message>
    <message>
        <source>шаг 15 мин</source>
        <translation>step 15 min</translation>
    </message>
</context>
</TS>
