<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Dunmar</name>
    <message>
        <source>Перерыв на кофе</source>
        <translation>Coffee break</translation>
    </message>
    <message>
        <source>Сплю до утра</source>
        <translation>Asleep till morning</translation>
    </message>
    <message>
        <source>вернусь в %1</source>
        <translation>back at %1</translation>
    </message>
    <message>
        <source>Ура, кофе! Пошли</source>
        <translation>Yay, coffee! Let’s go</translation>
    </message>
    <message>
        <source>Нужен ключ шифрования с другого устройства</source>
        <translation>The encryption key from another device is needed</translation>
    </message>
    <message>
        <source>Синхронизация пока не настроена</source>
        <translation>Sync is not set up yet</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>На этом компьютере</source>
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
        <source>Облачный ИИ</source>
        <translation>Cloud AI</translation>
    </message>
    <message>
        <source>Спросим перед первым разбором</source>
        <translation>We will ask before the first analysis</translation>
    </message>
    <message>
        <source>Разрешено</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Уходит только текст: расшифровка заметки или совещания, сообщение для «Кратко», вопрос помощнику, текст со скриншота. Звук и картинки остаются на устройстве. Текст идёт на сервер Дунмара в России, оттуда — в YandexGPT (Яндекс Облако) с выключенным журналированием и после ответа не хранится. Без облака думают Дунмар Лайт на устройстве или ваша модель.</source>
        <translation>Only text leaves: the transcript of a note or meeting, a message for “Briefly”, a question to the assistant, text from a screenshot. Sound and images stay on the device. The text goes to Dunmar’s server in Russia, from there to YandexGPT (Yandex Cloud) with logging turned off, and is not kept after the answer. Without the cloud, Dunmar Lite on the device or your own model does the thinking.</translation>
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
        <source>Ключ облака недоступен, пока связка ключей заблокирована</source>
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
        <source>срок предложен</source>
        <translation>due date suggested</translation>
    </message>
    <message>
        <source>Дел в записи не нашлось — резюме сохранится в заметках.</source>
        <translation>No tasks in the recording — the summary will be kept in notes.</translation>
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
        <source>Удалить «%1»?</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>Звук, расшифровка и план удалятся с этого компьютера.</source>
        <translation>The audio, transcript and plan will be deleted from this computer.</translation>
    </message>
    <message>
        <source>Удалить запись и план</source>
        <translation>Delete recording and plan</translation>
    </message>
    <message>
        <source>Звук</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Разбор звонка</source>
        <translation>Analyse a call</translation>
    </message>
    <message>
        <source>Выбрать запись — план, как у совещания</source>
        <translation>Pick a recording — a plan, as for a meeting</translation>
    </message>
    <message>
        <source>Как записать телефонный звонок</source>
        <translation>How to record a phone call</translation>
    </message>
    <message>
        <source>Дунмар на компьютере не слышит телефонный разговор. Запись делает телефон или оператор, а Дунмар её разбирает.</source>
        <translation>Dunmar on your computer cannot hear a phone call. The phone or the operator records it, and Dunmar analyses the recording.</translation>
    </message>
    <message>
        <source>Телефон</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Включите запись разговора на телефоне — кнопкой во время звонка или в настройках звонков.</source>
        <translation>Turn on call recording on the phone — with the button during the call or in the call settings.</translation>
    </message>
    <message>
        <source>Т-Мобайл и другие операторы</source>
        <translation>Mobile operators</translation>
    </message>
    <message>
        <source>Скачайте запись в приложении или личном кабинете оператора.</source>
        <translation>Download the recording from the operator's app or account page.</translation>
    </message>
    <message>
        <source>На этот компьютер</source>
        <translation>To this computer</translation>
    </message>
    <message>
        <source>Перенесите файл сюда — кабелем, через облако или почтой, — затем нажмите «Разбор звонка» или откройте файл с помощью Дунмара.</source>
        <translation>Copy the file here — by cable, cloud storage or e-mail — then press “Analyse a call” or open the file with Dunmar.</translation>
    </message>
    <message>
        <source>Созвон: записывать и собеседников</source>
        <translation>Call: record the other side too</translation>
    </message>
    <message>
        <source>Zoom, Meet, Телемост, Telegram — ваш голос и голоса собеседников</source>
        <translation>Zoom, Meet, Telemost, Telegram — your voice and the others’ voices</translation>
    </message>
    <message>
        <source>Чтобы слышать собеседников, система просит разрешение «Запись экрана и системного звука». Дунмар берёт из него только звук — экран не записывается. Включите Дунмар в списке и перезапустите его. Пока разрешения нет, пишется только ваш микрофон.</source>
        <translation>To hear the other side, the system asks for the “Screen and system audio recording” permission. Dunmar takes only the sound from it — the screen is not recorded. Turn Dunmar on in the list and restart it. Until then only your microphone is recorded.</translation>
    </message>
    <message>
        <source>Звук собеседников здесь недоступен — пишется только ваш микрофон.</source>
        <translation>The other side’s sound is not available here — only your microphone is recorded.</translation>
    </message>
    <message>
        <source>Открыть Системные настройки</source>
        <translation>Open System Settings</translation>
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
        <source>%1, часы</source>
        <translation>%1, hours</translation>
    </message>
    <message>
        <source>%1, минуты</source>
        <translation>%1, minutes</translation>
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
        <source>Выберите, как Дунмар выглядит на рабочем столе.</source>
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
    <message>
        <source>%1 активных · в файлах календаря</source>
        <translation>%1 active · in calendar files</translation>
    </message>
    <message>
        <source>Напоминания в файлах календаря</source>
        <translation>Reminders in calendar files</translation>
    </message>
    <message>
        <source>Дунмар хранит напоминания в своих файлах календаря (.ics) — их могут читать и другие программы-календари.</source>
        <translation>Dunmar keeps reminders in its own calendar files (.ics), which other calendar programs can read too.</translation>
    </message>
    <message>
        <source>Здесь появятся задачи из ваших заметок и те, что передадут коллеги, — разложу их по дням.</source>
        <translation>Tasks from your notes and the ones colleagues hand over will appear here, laid out by day.</translation>
    </message>
    <message>
        <source>Не отправлено: «%1» — сервер не ответил, ответ сохранён здесь</source>
        <translation>Not sent: “%1” — the server did not answer; the answer is kept here</translation>
    </message>
    <message>
        <source>Сохранено здесь: «%1» — сервер не настроен, отправителю ничего не ушло</source>
        <translation>Kept here: “%1” — no server is set up, nothing was sent to the sender</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Отправить письмом</source>
        <translation>Send by e-mail</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>Открыть в программе</source>
        <translation>Open with…</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>В имени файла не может быть «/»</source>
        <translation>A file name cannot contain “/”</translation>
    </message>
    <message>
        <source>Такой папки нет</source>
        <translation>There is no such folder</translation>
    </message>
    <message>
        <source>Файл с таким именем уже есть</source>
        <translation>A file with this name already exists</translation>
    </message>
    <message>
        <source>Копировать нечего</source>
        <translation>Nothing to copy</translation>
    </message>
    <message>
        <source>Буфер обмена не принял текст</source>
        <translation>The clipboard did not take the text</translation>
    </message>
    <message>
        <source>Почтовая программа не открылась</source>
        <translation>The mail program did not open</translation>
    </message>
    <message>
        <source>Файл не записался</source>
        <translation>The file could not be written</translation>
    </message>
    <message>
        <source>Окно сохранения не открылось</source>
        <translation>The save dialog did not open</translation>
    </message>
    <message>
        <source>Нет программы, которая открыла бы этот файл</source>
        <translation>No program can open this file</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Разбор записей звонков пока недоступен в этой версии</source>
        <translation>Call recording analysis is not available in this version yet</translation>
    </message>
    <message>
        <source>Запись заметок и совещаний пока недоступна в этой версии</source>
        <translation>Recording notes and meetings is not available in this version yet</translation>
    </message>
    <message>
        <source>Сейчас ничего не записывается: запись пока недоступна в этой версии</source>
        <translation>Nothing is being recorded: recording is not available in this version yet</translation>
    </message>
    <message>
        <source>сейчас</source>
        <translation>now</translation>
    </message>
    <message>
        <source>Звонки</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>Помощник</source>
        <translation>Assistant</translation>
    </message>
    <message>
        <source>Сводка дня</source>
        <translation>Day briefing</translation>
    </message>
    <message>
        <source>Разработчик</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Идёт запись</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Сказать Дунмару</source>
        <translation>Talk to Dunmar</translation>
    </message>
    <message>
        <source>Встречи</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Горит</source>
        <translation>Burning</translation>
    </message>
    <message>
        <source>Подключить Календарь</source>
        <translation>Connect Calendar</translation>
    </message>
    <message>
        <source>Сегодня встреч нет</source>
        <translation>No meetings today</translation>
    </message>
    <message>
        <source>Сроков на сегодня нет</source>
        <translation>Nothing due today</translation>
    </message>
    <message>
        <source>просрочено</source>
        <translation>overdue</translation>
    </message>
    <message>
        <source>Удалить встречу</source>
        <translation>Delete meeting</translation>
    </message>
    <message>
        <source>Записать совещание</source>
        <translation>Record meeting</translation>
    </message>
    <message>
        <source>Вызов помощника</source>
        <translation>Assistant hotkey</translation>
    </message>
    <message>
        <source>Распознавание</source>
        <translation>Recognition</translation>
    </message>
    <message>
        <source>Уведомления</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Разрешения</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>Дунмар Лайт</source>
        <translation>Dunmar Lite</translation>
    </message>
    <message>
        <source>График работы</source>
        <translation>Work schedule</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Команда</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Мой компьютер</source>
        <translation>My computer</translation>
    </message>
    <message>
        <source>Словарь</source>
        <translation>Vocabulary</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Условия и конфиденциальность</source>
        <translation>Terms and privacy</translation>
    </message>
    <message>
        <source>Ответы пользователям</source>
        <translation>Answers to users</translation>
    </message>
    <message>
        <source>Показ помощников</source>
        <translation>Assistant showcase</translation>
    </message>
    <message>
        <source>Конфиденциальность</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>Запуск без приложения</source>
        <translation>Start without the app</translation>
    </message>
    <message>
        <source>Распознавание и модели</source>
        <translation>Recognition and models</translation>
    </message>
    <message>
        <source>Словарь названий</source>
        <translation>Names vocabulary</translation>
    </message>
    <message>
        <source>Иконка приложения</source>
        <translation>App icon</translation>
    </message>
    <message>
        <source>Работа</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>Искусственный интеллект</source>
        <translation>Artificial intelligence</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Уведомления и доступ</source>
        <translation>Notifications and access</translation>
    </message>
    <message>
        <source>Для владельца</source>
        <translation>For the owner</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Облачный ИИ, заблокированные</source>
        <translation>Cloud AI, blocked</translation>
    </message>
    <message>
        <source>Знакомство с Дунмаром</source>
        <translation>Getting to know Dunmar</translation>
    </message>
    <message>
        <source>Показать ещё раз</source>
        <translation>Show again</translation>
    </message>
    <message>
        <source> · подключена</source>
        <translation> · connected</translation>
    </message>
    <message>
        <source>Выберите раздел слева</source>
        <translation>Choose a section on the left</translation>
    </message>
    <message>
        <source>Дунмар </source>
        <translation>Dunmar </translation>
    </message>
    <message>
        <source>В выходной помощник не торопит с делами и не напоминает о просрочке. Коллеги видят график в вашей карточке.</source>
        <translation>On a day off the assistant does not hurry you and does not remind you of overdue tasks. Colleagues see the schedule on your card.</translation>
    </message>
    <message>
        <source>Когда вы работаете?</source>
        <translation>When do you work?</translation>
    </message>
    <message>
        <source>В выходной помощник не торопит с делами и не напоминает о просрочке.</source>
        <translation>On a day off the assistant does not hurry you and does not remind you of overdue tasks.</translation>
    </message>
    <message>
        <source>Выберите помощника</source>
        <translation>Choose your assistant</translation>
    </message>
    <message>
        <source>Он живёт в Дунмаре: слушает при записи и отмечает сделанное.</source>
        <translation>It lives in Dunmar: it listens while recording and marks what is done.</translation>
    </message>
    <message>
        <source>Разбор в облаке</source>
        <translation>Analysis in the cloud</translation>
    </message>
    <message>
        <source>Решите, можно ли отправлять текст на разбор в облако Дунмара.</source>
        <translation>Decide whether text may be sent to Dunmar's cloud for analysis.</translation>
    </message>
    <message>
        <source>Шаг %1 из %2</source>
        <translation>Step %1 of %2</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Добро пожаловать в Дунмар</source>
        <translation>Welcome to Dunmar</translation>
    </message>
    <message>
        <source>Напишите: «напомни в 10 позвонить»</source>
        <translation>Type: “remind me at 10 to call”</translation>
    </message>
    <message>
        <source>Открыть Дунмар</source>
        <translation>Open Dunmar</translation>
    </message>
    <message>
        <source>Написать помощнику</source>
        <translation>Write to the helper</translation>
    </message>
    <message>
        <source>Слушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Скриншоты рядом</source>
        <translation>Screenshots at hand</translation>
    </message>
    <message>
        <source>Как пользоваться</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>Спрятать</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Убрать ответ</source>
        <translation>Remove the answer</translation>
    </message>
    <message>
        <source>Полка пуста — сделайте скриншот</source>
        <translation>The shelf is empty — take a screenshot</translation>
    </message>
    <message>
        <source>В задачи</source>
        <translation>To tasks</translation>
    </message>
    <message>
        <source>Убрать с полки</source>
        <translation>Remove from the shelf</translation>
    </message>
    <message>
        <source>Напоминание · %1
%2</source>
        <translation>Reminder · %1
%2</translation>
    </message>
    <message>
        <source>+10 мин</source>
        <translation>+10 min</translation>
    </message>
    <message>
        <source>Слушаю…</source>
        <translation>Listening…</translation>
    </message>
    <message>
        <source>Записываю…</source>
        <translation>Recording…</translation>
    </message>
    <message>
        <source>Разбираю…</source>
        <translation>Working it out…</translation>
    </message>
    <message>
        <source>Нет интернета</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Не скачалось</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>Модель скачалась не полностью</source>
        <translation>The model did not download completely</translation>
    </message>
    <message>
        <source>Новая карточка</source>
        <translation>New card</translation>
    </message>
    <message>
        <source>Новая карточка в «%1»</source>
        <translation>New card in “%1”</translation>
    </message>
    <message>
        <source>, готово</source>
        <translation>, done</translation>
    </message>
    <message>
        <source>Карточка в «%1»</source>
        <translation>Card in “%1”</translation>
    </message>
    <message>
        <source>Добавить или перетащить сюда</source>
        <translation>Add or drag here</translation>
    </message>
    <message>
        <source>Добавить карточку</source>
        <translation>Add card</translation>
    </message>
    <message>
        <source>Разработка</source>
        <translation>Development</translation>
    </message>
    <message>
        <source>Дизайн</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Продажи</source>
        <translation>Sales</translation>
    </message>
    <message>
        <source>Маркетинг</source>
        <translation>Marketing</translation>
    </message>
    <message>
        <source>Найм</source>
        <translation>Hiring</translation>
    </message>
    <message>
        <source>Не получилось приложить файл</source>
        <translation>Could not attach the file</translation>
    </message>
    <message>
        <source>Файла нет на этом компьютере</source>
        <translation>The file is not on this computer</translation>
    </message>
    <message>
        <source>Сохранено</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Сохранено в «%1»</source>
        <translation>Saved in “%1”</translation>
    </message>
    <message>
        <source>Без названия</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>%1 открыто · %2 готово</source>
        <translation>%1 open · %2 done</translation>
    </message>
    <message>
        <source> · общий, %1 чел.</source>
        <translation> · shared, %1 people</translation>
    </message>
    <message>
        <source>Новый проект</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Название проекта</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Название: сайт, ремонт склада, клиент «Ромашка»</source>
        <translation>Name: website, warehouse repair, client “Daisy”</translation>
    </message>
    <message>
        <source>Шаблон</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Колонки</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Проекта больше нет</source>
        <translation>This project is gone</translation>
    </message>
    <message>
        <source>Разработка, дизайн, продажи, найм — или свои колонки</source>
        <translation>Development, design, sales, hiring — or your own columns</translation>
    </message>
    <message>
        <source>Доски проектов</source>
        <translation>Project boards</translation>
    </message>
    <message>
        <source>Задачи по колонкам: что надо, что в работе, что готово. Карточку можно поручить человеку, приложить голосовое и файлы.</source>
        <translation>Work in columns: to do, in progress, done. A card can be handed to a person and carry voice memos and files.</translation>
    </message>
    <message>
        <source>В архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Что сделать</source>
        <translation>What to do</translation>
    </message>
    <message>
        <source>Срок</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>Поставить срок</source>
        <translation>Set a due date</translation>
    </message>
    <message>
        <source>На день раньше</source>
        <translation>A day earlier</translation>
    </message>
    <message>
        <source>На день позже</source>
        <translation>A day later</translation>
    </message>
    <message>
        <source>Позвонить</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Написать</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Объяснит, чего не хватает</source>
        <translation>Explains what is missing</translation>
    </message>
    <message>
        <source>Номера нет, а %1 пока не в Дунмаре. Прикрепите контакт или пригласите — тогда позвоните.</source>
        <translation>No number, and %1 is not in Dunmar yet. Attach a contact or send an invitation, then you can call.</translation>
    </message>
    <message>
        <source>%1 пока не в Дунмаре. Напишите SMS или пригласите — тогда переписка будет здесь.</source>
        <translation>%1 is not in Dunmar yet. Send a text or an invitation, and the conversation will be here.</translation>
    </message>
    <message>
        <source>%1 пока не в Дунмаре — пригласите ссылкой или найдите по нику. Тогда переписка будет здесь.</source>
        <translation>%1 is not in Dunmar yet: send an invitation link or find them by nickname. Then the conversation will be here.</translation>
    </message>
    <message>
        <source>, добрый день!</source>
        <translation>, good afternoon!</translation>
    </message>
    <message>
        <source>Пригласите — когда откроет ссылку, досье свяжется само, и «Написать» откроет переписку.</source>
        <translation>Invite them: once they open the link, the dossier links itself and “Message” opens the conversation.</translation>
    </message>
    <message>
        <source>Приглашение отправлено </source>
        <translation>Invitation sent on </translation>
    </message>
    <message>
        <source>. Когда откроет ссылку, досье свяжется само.</source>
        <translation>. Once they open the link, the dossier links itself.</translation>
    </message>
    <message>
        <source>Ещё раз</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>Пригласить</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source> пока не в Дунмаре</source>
        <translation> is not in Dunmar yet</translation>
    </message>
    <message>
        <source>Через неделю</source>
        <translation>In a week</translation>
    </message>
    <message>
        <source>Через месяц</source>
        <translation>In a month</translation>
    </message>
    <message>
        <source>Связался ✓</source>
        <translation>Got in touch ✓</translation>
    </message>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Подробности, ссылки, критерии готовности</source>
        <translation>Details, links, definition of done</translation>
    </message>
    <message>
        <source>Файлы и голосовые</source>
        <translation>Files and voice memos</translation>
    </message>
    <message>
        <source>Знакомство: </source>
        <translation>Met: </translation>
    </message>
    <message>
        <source>Связаться: </source>
        <translation>Get in touch: </translation>
    </message>
    <message>
        <source>Напомню связаться </source>
        <translation>I'll remind you to get in touch </translation>
    </message>
    <message>
        <source>Удалить </source>
        <translation>Delete </translation>
    </message>
    <message>
        <source>Приложить файл</source>
        <translation>Attach a file</translation>
    </message>
    <message>
        <source>Копирую файл…</source>
        <translation>Copying the file…</translation>
    </message>
    <message>
        <source>Удалить карточку</source>
        <translation>Delete card</translation>
    </message>
    <message>
        <source>Встреча: %1</source>
        <translation>Meeting: %1</translation>
    </message>
    <message>
        <source>С %1 по %2</source>
        <translation>From %1 to %2</translation>
    </message>
    <message>
        <source>Встречи:</source>
        <translation>Meetings:</translation>
    </message>
    <message>
        <source>весь день</source>
        <translation>all day</translation>
    </message>
    <message>
        <source>Календарь не подключён — встреч не вижу. Подключите его: Настройки → Разрешения → Календарь, и я буду знать все ваши встречи.</source>
        <translation>The calendar isn't connected, so I can't see meetings. Connect it in Settings → Permissions → Calendar and I'll know all your meetings.</translation>
    </message>
    <message>
        <source>%1 встреч нет.</source>
        <translation>%1: no meetings.</translation>
    </message>
    <message>
        <source> (просрочено)</source>
        <translation> (overdue)</translation>
    </message>
    <message>
        <source>Дела:</source>
        <translation>To-dos:</translation>
    </message>
    <message>
        <source>По планам совещаний:</source>
        <translation>From meeting plans:</translation>
    </message>
    <message>
        <source>Напоминания:</source>
        <translation>Reminders:</translation>
    </message>
    <message>
        <source>Просрочено у людей: </source>
        <translation>Overdue with others: </translation>
    </message>
    <message>
        <source>%1 свободно: ни встреч, ни сроков, ни напоминаний.</source>
        <translation>%1 is free: no meetings, deadlines or reminders.</translation>
    </message>
    <message>
        <source>Календарь не подключён — встреч отсюда не вижу.</source>
        <translation>The calendar isn't connected, so meetings aren't shown here.</translation>
    </message>
    <message>
        <source>формат дорожки</source>
        <translation>track format</translation>
    </message>
    <message>
        <source>Созвон</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>пишу и собеседников</source>
        <translation>recording the other side too</translation>
    </message>
    <message>
        <source>Собеседников не слышно</source>
        <translation>The other side can't be heard</translation>
    </message>
    <message>
        <source>нужно разрешение — «Планы» → «Созвон»</source>
        <translation>permission needed — “Plans” → “Call”</translation>
    </message>
    <message>
        <source>пишу только ваш голос</source>
        <translation>recording only your voice</translation>
    </message>
    <message>
        <source>Из разговора (</source>
        <translation>From the conversation (</translation>
    </message>
    <message>
        <source>Отвечает: </source>
        <translation>Owner: </translation>
    </message>
    <message>
        <source>Звонок</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Совещание</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Напишите или скажите, что нужно</source>
        <translation>Type or say what you need</translation>
    </message>
    <message>
        <source>Думаю…</source>
        <translation>Thinking…</translation>
    </message>
    <message>
        <source>Напишите помощнику</source>
        <translation>Write to the assistant</translation>
    </message>
    <message>
        <source>Запрос помощнику</source>
        <translation>Request to the assistant</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Не удалось сохранить проекты</source>
        <translation>Could not save the projects</translation>
    </message>
    <message>
        <source>Не удалось сохранить — на диске нет места</source>
        <translation>Could not save: the disk is full</translation>
    </message>
    <message>
        <source>Бэклог</source>
        <translation>Backlog</translation>
    </message>
    <message>
        <source>Ревью</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>Идеи</source>
        <translation>Ideas</translation>
    </message>
    <message>
        <source>Макет</source>
        <translation>Mockup</translation>
    </message>
    <message>
        <source>Согласование</source>
        <translation>Approval</translation>
    </message>
    <message>
        <source>Лид</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Переговоры</source>
        <translation>Negotiation</translation>
    </message>
    <message>
        <source>Счёт</source>
        <translation>Invoice</translation>
    </message>
    <message>
        <source>Оплачено</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>Готовим</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>Запущено</source>
        <translation>Launched</translation>
    </message>
    <message>
        <source>Итоги</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Отклики</source>
        <translation>Applicants</translation>
    </message>
    <message>
        <source>Собеседование</source>
        <translation>Interview</translation>
    </message>
    <message>
        <source>Оффер</source>
        <translation>Offer</translation>
    </message>
    <message>
        <source>Вышел</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Надо</source>
        <translation>To do</translation>
    </message>
    <message>
        <source>Описать задачу</source>
        <translation>Describe the task</translation>
    </message>
    <message>
        <source>Сделать первую версию</source>
        <translation>Make a first version</translation>
    </message>
    <message>
        <source>Проверить и выложить</source>
        <translation>Check and release</translation>
    </message>
    <message>
        <source>Собрать референсы</source>
        <translation>Collect references</translation>
    </message>
    <message>
        <source>Сделать макет</source>
        <translation>Make a mockup</translation>
    </message>
    <message>
        <source>Показать заказчику</source>
        <translation>Show the client</translation>
    </message>
    <message>
        <source>Позвонить клиенту</source>
        <translation>Call the client</translation>
    </message>
    <message>
        <source>Отправить предложение</source>
        <translation>Send the proposal</translation>
    </message>
    <message>
        <source>План контента на неделю</source>
        <translation>Content plan for the week</translation>
    </message>
    <message>
        <source>Запустить рекламу</source>
        <translation>Launch the ads</translation>
    </message>
    <message>
        <source>Разместить вакансию</source>
        <translation>Post the vacancy</translation>
    </message>
    <message>
        <source>Остановить · </source>
        <translation>Stop · </translation>
    </message>
    <message>
        <source>Голосовое</source>
        <translation>Voice memo</translation>
    </message>
    <message>
        <source>Остановить запись</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Записать голосовое</source>
        <translation>Record a voice memo</translation>
    </message>
    <message>
        <source>Не получилось записать: %1</source>
        <translation>Could not record: %1</translation>
    </message>
    <message>
        <source>Запись прервалась: %1</source>
        <translation>The recording stopped: %1</translation>
    </message>
    <message>
        <source>Без интернета я ставлю напоминания, назначаю встречи, добавляю задачи и поручения и отвечаю, как пользоваться Дунмаром. Для остального скачайте Дунмар Лайт или подключитесь к сети.</source>
        <translation>Offline I set reminders, schedule meetings, add tasks and assignments and answer how to use Dunmar. For anything else, download Dunmar Lite or connect to the internet.</translation>
    </message>
    <message>
        <source>Сделано: %1</source>
        <translation>Done: %1</translation>
    </message>
    <message>
        <source>Сделано %1 из %2</source>
        <translation>Done %1 of %2</translation>
    </message>
    <message>
        <source>Не получилось</source>
        <translation>That didn't work</translation>
    </message>
    <message>
        <source>Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт</source>
        <translation>Couldn't answer — check the internet or download Dunmar Lite</translation>
    </message>
    <message>
        <source>Ничего не расслышал — скажите ещё раз</source>
        <translation>I didn't catch anything — say it again</translation>
    </message>
    <message>
        <source>Не понял</source>
        <translation>I didn't understand</translation>
    </message>
    <message>
        <source>Не выполнено: %1</source>
        <translation>Not done: %1</translation>
    </message>
    <message>
        <source>Какие у меня встречи на следующей неделе?</source>
        <translation>What meetings do I have next week?</translation>
    </message>
    <message>
        <source>Какие мои напоминания?</source>
        <translation>What are my reminders?</translation>
    </message>
    <message>
        <source>Назначь встречу с Романом завтра в 15</source>
        <translation>Schedule a meeting with Roman tomorrow at 3 pm</translation>
    </message>
    <message>
        <source>Напомни в пятницу в 10 оплатить аренду</source>
        <translation>Remind me on Friday at 10 to pay the rent</translation>
    </message>
    <message>
        <source>Что решили на последнем совещании?</source>
        <translation>What did we decide at the last meeting?</translation>
    </message>
    <message>
        <source>Отменил</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>Не получилось отменить</source>
        <translation>Couldn't undo</translation>
    </message>
    <message>
        <source>Не нашёл проект «%1»</source>
        <translation>Couldn't find the project "%1"</translation>
    </message>
    <message>
        <source>Компьютер не подключён</source>
        <translation>The computer isn't connected</translation>
    </message>
    <message>
        <source>Открытых поручений нет.</source>
        <translation>No open assignments.</translation>
    </message>
    <message>
        <source>Проектов пока нет.</source>
        <translation>No projects yet.</translation>
    </message>
    <message>
        <source>Знакомых пока нет.</source>
        <translation>No contacts yet.</translation>
    </message>
    <message>
        <source>Встреча %1</source>
        <translation>Meeting %1</translation>
    </message>
    <message>
        <source> и </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Встреча со %1</source>
        <translation>Meeting with %1</translation>
    </message>
    <message>
        <source>Встреча с %1</source>
        <translation>Meeting with %1</translation>
    </message>
    <message>
        <source>знакомство</source>
        <translation>contact</translation>
    </message>
    <message>
        <source>Ещё</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Написать SMS</source>
        <translation>Send a text</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Люди</source>
        <translation>People</translation>
    </message>
    <message>
        <source>Знакомство</source>
        <translation>Acquaintance</translation>
    </message>
    <message>
        <source>Деловые знакомства</source>
        <translation>Business acquaintances</translation>
    </message>
    <message>
        <source>Где познакомились, о чём говорили и когда написать снова</source>
        <translation>Where you met, what you talked about and when to write again</translation>
    </message>
    <message>
        <source>Новое сообщение</source>
        <translation>New message</translation>
    </message>
    <message>
        <source>Новое знакомство</source>
        <translation>New acquaintance</translation>
    </message>
    <message>
        <source>Запомню, кто это, и напомню написать</source>
        <translation>I will remember who this is and remind you to write</translation>
    </message>
    <message>
        <source>Имя и фамилия</source>
        <translation>First and last name</translation>
    </message>
    <message>
        <source>Из контактов</source>
        <translation>From contacts</translation>
    </message>
    <message>
        <source>Компания</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Должность</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Где познакомились</source>
        <translation>Where you met</translation>
    </message>
    <message>
        <source>Почта</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Контакт</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Связаться</source>
        <translation>Get in touch</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Что важно помнить</source>
        <translation>What to remember</translation>
    </message>
    <message>
        <source>Добавить заметку</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>Поручения и записи останутся, удалится только досье.</source>
        <translation>Assignments and recordings stay; only the dossier is deleted.</translation>
    </message>
    <message>
        <source>В контакте другой номер или почта</source>
        <translation>The contact has another number or e-mail</translation>
    </message>
    <message>
        <source>Взять из контакта</source>
        <translation>Take from the contact</translation>
    </message>
    <message>
        <source>Оставить записанные</source>
        <translation>Keep the recorded ones</translation>
    </message>
    <message>
        <source>Где познакомились: выставка, звонок, через Олега</source>
        <translation>Where you met: a trade show, a call, through Oleg</translation>
    </message>
    <message>
        <source>О чём говорили, чем полезен</source>
        <translation>What you talked about, how they can help</translation>
    </message>
    <message>
        <source>Связаться снова</source>
        <translation>Get in touch again</translation>
    </message>
    <message>
        <source>Контакты</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Добавить файл vCard</source>
        <translation>Add a vCard file</translation>
    </message>
    <message>
        <source>Файл vCard</source>
        <translation>vCard file</translation>
    </message>
    <message>
        <source>Контакты vCard (*.vcf *.vcard)</source>
        <translation>vCard contacts (*.vcf *.vcard)</translation>
    </message>
    <message>
        <source>Контактов пока нет. Добавьте файл vCard (.vcf)</source>
        <translation>No contacts yet. Add a vCard file (.vcf)</translation>
    </message>
    <message>
        <source>Никого не нашлось</source>
        <translation>Nobody found</translation>
    </message>
    <message>
        <source>Добавлено контактов: %1</source>
        <translation>Contacts added: %1</translation>
    </message>
    <message>
        <source>Файл не открывается</source>
        <translation>The file does not open</translation>
    </message>
    <message>
        <source>Файл слишком большой</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>В файле нет контактов</source>
        <translation>The file holds no contacts</translation>
    </message>
    <message>
        <source>Не удалось сохранить контакты</source>
        <translation>The contacts could not be saved</translation>
    </message>
    <message>
        <source>Запомнил: </source>
        <translation>Remembered: </translation>
    </message>
    <message>
        <source>Пора связаться: </source>
        <translation>Time to get in touch: </translation>
    </message>
    <message>
        <source>в Дунмаре</source>
        <translation>in Dunmar</translation>
    </message>
    <message>
        <source>в команде</source>
        <translation>in the team</translation>
    </message>
    <message>
        <source>в Календаре</source>
        <translation>in the Calendar</translation>
    </message>
    <message>
        <source>Какой %1?</source>
        <translation>Which %1?</translation>
    </message>
    <message>
        <source>Новый человек</source>
        <translation>New person</translation>
    </message>
    <message>
        <source>добавить в знакомства</source>
        <translation>add to contacts</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Разрешите Напоминания в настройках — и скажите ещё раз</source>
        <translation>Allow Reminders in settings, then say it again</translation>
    </message>
    <message>
        <source>Напоминание не сохранилось</source>
        <translation>The reminder wasn't saved</translation>
    </message>
    <message>
        <source>Без срока · в Напоминаниях</source>
        <translation>No due date · in Reminders</translation>
    </message>
    <message>
        <source>Напомню %1</source>
        <translation>I'll remind you %1</translation>
    </message>
    <message>
        <source>Разрешите Напоминания в настройках</source>
        <translation>Allow Reminders in settings</translation>
    </message>
    <message>
        <source>Не нашёл напоминаний про «%1»</source>
        <translation>No reminders about "%1"</translation>
    </message>
    <message>
        <source>Отметить сделанными?</source>
        <translation>Mark as done?</translation>
    </message>
    <message>
        <source>Какие напоминания отменить?</source>
        <translation>Which reminders should I cancel?</translation>
    </message>
    <message>
        <source>Отменить выбранные</source>
        <translation>Cancel the selected</translation>
    </message>
    <message>
        <source>Отмечено: %1</source>
        <translation>Marked: %1</translation>
    </message>
    <message>
        <source>Отменено напоминаний: %1</source>
        <translation>Reminders cancelled: %1</translation>
    </message>
    <message>
        <source>Нет доступа к Напоминаниям — разрешите в настройках.</source>
        <translation>No access to Reminders — allow it in settings.</translation>
    </message>
    <message>
        <source>Напоминаний нет.</source>
        <translation>No reminders.</translation>
    </message>
    <message>
        <source>Напоминания (%1):
</source>
        <translation>Reminders (%1):
</translation>
    </message>
    <message>
        <source>Срок: %1</source>
        <translation>Due: %1</translation>
    </message>
    <message>
        <source>В задачах, без срока</source>
        <translation>In tasks, no due date</translation>
    </message>
    <message>
        <source>Не нашёл задач про «%1»</source>
        <translation>No tasks about "%1"</translation>
    </message>
    <message>
        <source>Какие задачи отметить сделанными?</source>
        <translation>Which tasks should I mark as done?</translation>
    </message>
    <message>
        <source>Какие задачи удалить?</source>
        <translation>Which tasks should I delete?</translation>
    </message>
    <message>
        <source>Удалить выбранные</source>
        <translation>Delete the selected</translation>
    </message>
    <message>
        <source>Удалено задач: %1</source>
        <translation>Tasks deleted: %1</translation>
    </message>
    <message>
        <source>Открытых задач нет.</source>
        <translation>No open tasks.</translation>
    </message>
    <message>
        <source>Задачи (%1):
</source>
        <translation>Tasks (%1):
</translation>
    </message>
    <message>
        <source>час</source>
        <translation>an hour</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Разрешите Календарь — и скажите ещё раз</source>
        <translation>Allow the Calendar, then say it again</translation>
    </message>
    <message>
        <source>Встреча не сохранилась — нет доступа к Календарю</source>
        <translation>The meeting wasn't saved — no access to the Calendar</translation>
    </message>
    <message>
        <source> · в Календаре</source>
        <translation> · in the Calendar</translation>
    </message>
    <message>
        <source> · напомню за %1</source>
        <translation> · I'll remind you %1 before</translation>
    </message>
    <message>
        <source>Не нашёл такую встречу на ближайшую неделю</source>
        <translation>Couldn't find such a meeting in the coming week</translation>
    </message>
    <message>
        <source>Не получилось отменить встречу</source>
        <translation>Couldn't cancel the meeting</translation>
    </message>
    <message>
        <source>Отменена: %1</source>
        <translation>Cancelled: %1</translation>
    </message>
    <message>
        <source>Какую встречу отменить?</source>
        <translation>Which meeting should I cancel?</translation>
    </message>
    <message>
        <source>Отменено встреч: %1</source>
        <translation>Meetings cancelled: %1</translation>
    </message>
    <message>
        <source>Перенесена: %1</source>
        <translation>Moved: %1</translation>
    </message>
    <message>
        <source>Какую встречу перенести?</source>
        <translation>Which meeting should I move?</translation>
    </message>
    <message>
        <source>Перенести</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>Перенесено встреч: %1</source>
        <translation>Meetings moved: %1</translation>
    </message>
    <message>
        <source>Какую задачу перенести?</source>
        <translation>Which task should I move?</translation>
    </message>
    <message>
        <source>Перенесено задач: %1</source>
        <translation>Tasks moved: %1</translation>
    </message>
    <message>
        <source>Не нашёл задачу про «%1»</source>
        <translation>No task found about “%1”</translation>
    </message>
    <message>
        <source>Не нашёл такую задачу</source>
        <translation>Couldn't find that task</translation>
    </message>
    <message>
        <source>Не нашёл такую встречу</source>
        <translation>I couldn't find that meeting</translation>
    </message>
    <message>
        <source>Проверить: %1 — %2</source>
        <translation>Check: %1 — %2</translation>
    </message>
    <message>
        <source>Отправитель: %1</source>
        <translation>Sender: %1</translation>
    </message>
    <message>
        <source>Задача в «Задачах» — отправитель: %1</source>
        <translation>Task in “Tasks” — sender: %1</translation>
    </message>
    <message>
        <source>Поручение: %2 — отправитель: %1</source>
        <translation>Task: %2 — sender: %1</translation>
    </message>
    <message>
        <source>Закрыто: %2 — %1</source>
        <translation>Closed: %2 — %1</translation>
    </message>
    <message>
        <source>Напомню за %1 — %2</source>
        <translation>I'll remind you %1 before — %2</translation>
    </message>
    <message>
        <source>Такого раздела нет</source>
        <translation>There's no such section</translation>
    </message>
    <message>
        <source>Открываю</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>Встреча может длиться от 1 минуты до 24 часов</source>
        <translation>A meeting can last from 1 minute to 24 hours</translation>
    </message>
    <message>
        <source>Напомнить можно не раньше чем за 30 дней</source>
        <translation>A reminder can be at most 30 days ahead of it</translation>
    </message>
    <message>
        <source>Не больше 20 человек за раз</source>
        <translation>At most 20 people at a time</translation>
    </message>
    <message>
        <source>Слишком длинное имя</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>Слишком длинное название</source>
        <translation>The title is too long</translation>
    </message>
    <message>
        <source>Слишком длинный текст</source>
        <translation>The text is too long</translation>
    </message>
    <message>
        <source>Дата должна быть не раньше чем год назад и не позже чем через пять лет</source>
        <translation>The date must be within a year back and five years ahead</translation>
    </message>
    <message>
        <source>Можно спросить не больше чем про год вперёд</source>
        <translation>You can ask about at most a year at once</translation>
    </message>
    <message>
        <source>часа</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>часов</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>Отложено</source>
        <translation>Snoozed</translation>
    </message>
    <message>
        <source>через 10 минут</source>
        <translation>for 10 minutes</translation>
    </message>
    <message>
        <source>Нет доступа к Напоминаниям — разрешите в настройках</source>
        <translation>No access to Reminders — allow it in Settings</translation>
    </message>
    <message>
        <source>Убрано из Напоминаний</source>
        <translation>Removed from Reminders</translation>
    </message>
    <message>
        <source>Убрано из Напоминаний: </source>
        <translation>Removed from Reminders: </translation>
    </message>
    <message>
        <source>Добавлено в Напоминания</source>
        <translation>Added to Reminders</translation>
    </message>
    <message>
        <source>В Напоминаниях: </source>
        <translation>In Reminders: </translation>
    </message>
    <message>
        <source>Модель, которая думает прямо на компьютере: задачи из заметок, план совещания, ответы на вопросы — без интернета и без оплаты за запросы. Текст никуда не уходит.</source>
        <translation>A model that thinks right on your computer: tasks from notes, meeting plans, answers to questions — no internet and no fees per request. Your text goes nowhere.</translation>
    </message>
    <message>
        <source>Не поместится в память этого компьютера</source>
        <translation>Won't fit in this computer's memory</translation>
    </message>
    <message>
        <source> ГБ)</source>
        <translation> GB)</translation>
    </message>
    <message>
        <source>Скачивается </source>
        <translation>Downloading </translation>
    </message>
    <message>
        <source> скачается по Wi‑Fi</source>
        <translation> will download over Wi‑Fi</translation>
    </message>
    <message>
        <source> из </source>
        <translation> of </translation>
    </message>
    <message>
        <source> · только по Wi‑Fi · можно свернуть Дунмар — докачается в фоне</source>
        <translation> · Wi‑Fi only · you can minimise Dunmar — it finishes in the background</translation>
    </message>
    <message>
        <source>Готова и загружена в память</source>
        <translation>Ready and loaded into memory</translation>
    </message>
    <message>
        <source>Скачана · работает без интернета</source>
        <translation>Downloaded · works offline</translation>
    </message>
    <message>
        <source>Удалить модель · освободит </source>
        <translation>Delete model · frees </translation>
    </message>
    <message>
        <source>Скачать · </source>
        <translation>Download · </translation>
    </message>
    <message>
        <source>Большой файл: качаем по Wi‑Fi и в фоне, Дунмар можно закрыть. Свободно </source>
        <translation>A large file: it downloads over Wi‑Fi in the background, you can close Dunmar. Free: </translation>
    </message>
    <message>
        <source>Дунмар Лайт скачивается</source>
        <translation>Dunmar Lite is downloading</translation>
    </message>
    <message>
        <source>Дунмар Лайт скачается по Wi‑Fi</source>
        <translation>Dunmar Lite will download over Wi‑Fi</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Попробовать снова</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Скачивается · </source>
        <translation>Downloading · </translation>
    </message>
    <message>
        <source>Не скачалась — нажмите</source>
        <translation>Download failed — tap</translation>
    </message>
    <message>
        <source> · на компьютере</source>
        <translation> · on this computer</translation>
    </message>
    <message>
        <source>Модель на компьютере · бесплатно</source>
        <translation>Model on your computer · free</translation>
    </message>
    <message>
        <source>пример</source>
        <translation>example</translation>
    </message>
    <message>
        <source>примера</source>
        <translation>examples</translation>
    </message>
    <message>
        <source>примеров</source>
        <translation>examples</translation>
    </message>
    <message>
        <source>От вас — </source>
        <translation>From you — </translation>
    </message>
    <message>
        <source>. Спасибо!</source>
        <translation>. Thank you!</translation>
    </message>
    <message>
        <source>Собираем примеры от всех, кто помогает. Когда наберётся %1, обучим свою модель на сервере, и она станет Дунмар Лайт.</source>
        <translation>We are collecting examples from everyone who helps. Once there are %1, we will train our own model on the server, and it will become Dunmar Lite.</translation>
    </message>
    <message>
        <source>Примеров достаточно для обучения. Когда своя модель будет готова, она придёт обновлением Дунмар Лайт.</source>
        <translation>There are enough examples for training. When our own model is ready, it will arrive as a Dunmar Lite update.</translation>
    </message>
    <message>
        <source>Спасибо! Буду стараться</source>
        <translation>Thank you! I'll do my best</translation>
    </message>
    <message>
        <source>Помоги мне стать умнее</source>
        <translation>Help me get smarter</translation>
    </message>
    <message>
        <source>Спасибо</source>
        <translation>Thank you</translation>
    </message>
    <message>
        <source>Улучшение модели</source>
        <translation>Improving the model</translation>
    </message>
    <message>
        <source>Уже участвуете — спасибо</source>
        <translation>Already taking part — thank you</translation>
    </message>
    <message>
        <source>Помогу</source>
        <translation>I'll help</translation>
    </message>
    <message>
        <source>Участвовать</source>
        <translation>Take part</translation>
    </message>
    <message>
        <source>Не сейчас</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>Я учусь на том, как вы работаете: какие задачи слышу в заметках, как раскладываю совещания. Разрешите мне учиться — и с каждым днём я буду понимать вас лучше.</source>
        <translation>I learn from how you work: which tasks I hear in your notes, how I lay out meetings. Let me learn — and I'll understand you better every day.</translation>
    </message>
    <message>
        <source>Обезличенные примеры разбора — задачи из заметок, итоги совещаний — повышают точность Дунмар Лайт. Участие добровольное.</source>
        <translation>Anonymised examples of parsing — tasks from notes, meeting summaries — make Dunmar Lite more accurate. Taking part is voluntary.</translation>
    </message>
    <message>
        <source>Без имён, компаний, телефонов, почты и ссылок — убираю их ещё на компьютере</source>
        <translation>No names, companies, phone numbers, e-mail or links — I remove them on this computer</translation>
    </message>
    <message>
        <source>Не привязано к вашему счёту — только случайный номер</source>
        <translation>Not tied to your account — just a random number</translation>
    </message>
    <message>
        <source>Передумали — выключите в настройках, и всё отправленное удалится</source>
        <translation>Changed your mind? Turn it off in settings and everything sent is deleted</translation>
    </message>
    <message>
        <source>Помогать учить модель Дунмара</source>
        <translation>Help train Dunmar's model</translation>
    </message>
    <message>
        <source>По желанию · можно выключить в любой момент</source>
        <translation>Optional · you can turn it off at any time</translation>
    </message>
    <message>
        <source>Мы обучаем собственную модель Дунмара, чтобы она понимала деловую речь по-русски лучше чужих. Если включите, Дунмар будет отправлять обезличенные примеры: фрагмент заметки или совещания без имён, компаний, телефонов, почты и ссылок — и то, что из него получилось. Примеры хранятся отдельно от вашего счёта. Выключите — и всё отправленное удалится.</source>
        <translation>We are training Dunmar's own model so that it understands business speech in Russian better than others do. If you turn this on, Dunmar will send anonymised examples: a piece of a note or a meeting without names, companies, phone numbers, e-mail or links — and what came of it. Examples are kept apart from your account. Turn it off and everything sent is deleted.</translation>
    </message>
    <message>
        <source>Кофе — это не напиток. Это план на день в жидком виде</source>
        <translation>Coffee isn't a drink. It's the day's plan in liquid form</translation>
    </message>
    <message>
        <source>Дедлайн — это когда задача вдруг становится очень важной</source>
        <translation>A deadline is when a task suddenly becomes very important</translation>
    </message>
    <message>
        <source>Я не ленюсь. Я экономлю заряд</source>
        <translation>I'm not lazy. I'm saving my battery</translation>
    </message>
    <message>
        <source>Пятница — это когда даже задачи хотят домой</source>
        <translation>Friday is when even the tasks want to go home</translation>
    </message>
    <message>
        <source>Мой любимый тип задач — сделанные</source>
        <translation>My favourite kind of task — a done one</translation>
    </message>
    <message>
        <source>Список дел не кончается. Зато с ним никогда не скучно</source>
        <translation>The to-do list never ends. At least it's never boring</translation>
    </message>
    <message>
        <source>Я бы помог с задачей, но у меня лапки</source>
        <translation>I'd help with that task, but I only have paws</translation>
    </message>
    <message>
        <source>Совещание, которое могло быть письмом, уже идёт</source>
        <translation>The meeting that could have been an email has already started</translation>
    </message>
    <message>
        <source>Если задачу отложить дважды, она становится традицией</source>
        <translation>Put a task off twice and it becomes a tradition</translation>
    </message>
    <message>
        <source>Я считаю галочки. Пока выигрываете вы</source>
        <translation>I'm counting ticks. You're winning so far</translation>
    </message>
    <message>
        <source>Самое быстрое в офисе — слух о пицце</source>
        <translation>The fastest thing in the office is a rumour about pizza</translation>
    </message>
    <message>
        <source>Перерыв — это тоже работа. Над собой</source>
        <translation>A break is work too. On yourself</translation>
    </message>
    <message>
        <source>Я пробовал многозадачность. Теперь у меня две недоделанные задачи</source>
        <translation>I tried multitasking. Now I have two half-done tasks</translation>
    </message>
    <message>
        <source>Вторник — это понедельник, который уже освоился</source>
        <translation>Tuesday is a Monday that has settled in</translation>
    </message>
    <message>
        <source>Мой план на сегодня: быть полезным и не мешать</source>
        <translation>My plan for today: be useful and stay out of the way</translation>
    </message>
    <message>
        <source>Календарь говорит, что вы заняты. Я говорю, что вы молодец</source>
        <translation>The calendar says you're busy. I say you're doing great</translation>
    </message>
    <message>
        <source>Задача на пять минут — самая длинная задача на свете</source>
        <translation>A five-minute task is the longest task in the world</translation>
    </message>
    <message>
        <source>Я не отвлекаю. Я напоминаю, что вы человек</source>
        <translation>I'm not distracting you. I'm reminding you that you're human</translation>
    </message>
    <message>
        <source>Чистый стол — признак того, что всё лежит в ящике</source>
        <translation>A clean desk means everything is in the drawer</translation>
    </message>
    <message>
        <source>Сделали дело — отметьте галочку. Галочке приятно</source>
        <translation>Done a thing? Tick it off. The tick likes that</translation>
    </message>
    <message>
        <source>Почта сама себя не прочитает. Я проверял</source>
        <translation>Email won't read itself. I checked</translation>
    </message>
    <message>
        <source>Хорошая новость: до выходных ближе, чем вчера</source>
        <translation>Good news: the weekend is closer than it was yesterday</translation>
    </message>
    <message>
        <source>Я бы выпил кофе, но я нарисованный</source>
        <translation>I'd have a coffee, but I'm only drawn</translation>
    </message>
    <message>
        <source>Срочное и важное — не одно и то же. Но приходят они вместе</source>
        <translation>Urgent and important aren't the same. But they arrive together</translation>
    </message>
    <message>
        <source>Большую задачу едят по кусочку. Можно с чаем</source>
        <translation>A big task is eaten one bite at a time. Tea helps</translation>
    </message>
    <message>
        <source>Если ничего не работает — перезагрузитесь перерывом</source>
        <translation>If nothing works, restart yourself with a break</translation>
    </message>
    <message>
        <source>Говорят, роботы заменят людей. Я пока заменяю только скуку</source>
        <translation>They say robots will replace people. So far I only replace boredom</translation>
    </message>
    <message>
        <source>Задачи любят, когда их делают. Проверено на мне</source>
        <translation>Tasks love being done. Tested on me</translation>
    </message>
    <message>
        <source>Сегодня отличный день, чтобы закрыть хотя бы одну вкладку</source>
        <translation>Today is a great day to close at least one tab</translation>
    </message>
    <message>
        <source>Утро вечера мудренее. А обед — мудрее всех</source>
        <translation>Morning is wiser than evening. And lunch is the wisest of all</translation>
    </message>
    <message>
        <source>Я не тороплю. Я просто выразительно смотрю на часы</source>
        <translation>I'm not rushing you. I'm just looking at the clock meaningfully</translation>
    </message>
    <message>
        <source>Пять минут отдыха — и мир снова решаемый</source>
        <translation>Five minutes of rest and the world is solvable again</translation>
    </message>
    <message>
        <source>Продуктивность — это когда кофе и задачи кончаются одновременно</source>
        <translation>Productivity is when the coffee and the tasks run out together</translation>
    </message>
    <message>
        <source>Я записываю все ваши победы. Список растёт</source>
        <translation>I write down all your wins. The list keeps growing</translation>
    </message>
    <message>
        <source>Лучший будильник — обед по расписанию</source>
        <translation>The best alarm clock is lunch on schedule</translation>
    </message>
    <message>
        <source>Напоминать — моя работа. Делать — ваша. Отличная команда</source>
        <translation>Reminding is my job. Doing is yours. Great team</translation>
    </message>
    <message>
        <source>Уже ночь. Самая важная задача сейчас — подушка</source>
        <translation>It's night. The most important task right now is the pillow</translation>
    </message>
    <message>
        <source>Я уже в колпаке. Ваша очередь</source>
        <translation>I've got my nightcap on. Your turn</translation>
    </message>
    <message>
        <source>Задачи не убегут. А сон — убегает</source>
        <translation>Tasks won't run away. Sleep will</translation>
    </message>
    <message>
        <source>Даже дедлайны ночью спят</source>
        <translation>Even deadlines sleep at night</translation>
    </message>
    <message>
        <source>Идите отдыхать, герой, мир без вас подождёт до утра</source>
        <translation>Go and rest, hero, the world can wait for you till morning</translation>
    </message>
    <message>
        <source>Утром всё решается быстрее. Проверено</source>
        <translation>Everything gets solved faster in the morning. Proven</translation>
    </message>
    <message>
        <source>Ночью задачи кажутся больше, чем они есть</source>
        <translation>At night tasks look bigger than they are</translation>
    </message>
    <message>
        <source>Звёзды уже вышли. А вы всё ещё тут</source>
        <translation>The stars are out. And you're still here</translation>
    </message>
    <message>
        <source>Одеяло скучает. Я слышу</source>
        <translation>Your blanket misses you. I can hear it</translation>
    </message>
    <message>
        <source>Завтра вы скажете себе спасибо за сон</source>
        <translation>Tomorrow's you will thank tonight's you for sleeping</translation>
    </message>
    <message>
        <source>Погасите экран, поберегите глаза</source>
        <translation>Turn off the screen, spare your eyes</translation>
    </message>
    <message>
        <source>Ночная смена отменяется. Приказ маскота</source>
        <translation>The night shift is cancelled. Mascot's orders</translation>
    </message>
    <message>
        <source>Я зеваю. Это заразно, кстати</source>
        <translation>I'm yawning. It's contagious, by the way</translation>
    </message>
    <message>
        <source>Сон — лучшая кнопка «обновить»</source>
        <translation>Sleep is the best refresh button</translation>
    </message>
    <message>
        <source>Спокойной ночи. Задачи я посторожу</source>
        <translation>Good night. I'll keep an eye on the tasks</translation>
    </message>
    <message>
        <source>Эй, вы чего? Ночь же — кому вы собрались писать?</source>
        <translation>Hey, what's up? It's night — who are you going to write to?</translation>
    </message>
    <message>
        <source>Все спят. И вам пора</source>
        <translation>Everyone's asleep. Time for you too</translation>
    </message>
    <message>
        <source>Напишете утром — так даже вежливее</source>
        <translation>Write in the morning — it's even more polite</translation>
    </message>
    <message>
        <source>Ночные сообщения всё равно прочитают утром. Спать!</source>
        <translation>Night messages get read in the morning anyway. Bed!</translation>
    </message>
    <message>
        <source>Тсс… я тут сплю. И вам советую</source>
        <translation>Shh… I'm sleeping here. I suggest you do too</translation>
    </message>
    <message>
        <source>Спросите утром? Я уже сонный…</source>
        <translation>Ask in the morning? I'm sleepy already…</translation>
    </message>
    <message>
        <source>Давайте быстренько — и по кроватям</source>
        <translation>Let's be quick — and off to bed</translation>
    </message>
    <message>
        <source>Ночью я соображаю хуже. Вы, кстати, тоже</source>
        <translation>I think slower at night. So do you, by the way</translation>
    </message>
    <message>
        <source>Один вопрос — и спать. Договорились?</source>
        <translation>One question and then bed. Deal?</translation>
    </message>
    <message>
        <source>Сводка на ночь: спать. Это всё</source>
        <translation>Tonight's summary: sleep. That's all</translation>
    </message>
    <message>
        <source>Даже Боб в это время спит. А Боб — самый умный</source>
        <translation>Even Bob sleeps at this hour. And Bob is the smartest</translation>
    </message>
    <message>
        <source>Завтрашний день я посчитаю утром. Идите отдыхать</source>
        <translation>I'll work out tomorrow in the morning. Go and rest</translation>
    </message>
    <message>
        <source>Лучшая сводка ночью — восемь часов сна</source>
        <translation>The best summary at night is eight hours of sleep</translation>
    </message>
    <message>
        <source>Пусто… Пригласите кого-нибудь!</source>
        <translation>Empty… Invite someone!</translation>
    </message>
    <message>
        <source>Тут тихо. Даже слишком</source>
        <translation>It's quiet here. Too quiet</translation>
    </message>
    <message>
        <source>Мне скучно печатать в пустоту</source>
        <translation>It's boring typing into the void</translation>
    </message>
    <message>
        <source>Сколько диалогов! Нас любят</source>
        <translation>So many chats! We're loved</translation>
    </message>
    <message>
        <source>Да вы душа компании</source>
        <translation>You're the life of the party</translation>
    </message>
    <message>
        <source>Все ждут вас</source>
        <translation>Everyone's waiting for you</translation>
    </message>
    <message>
        <source>Вам написали! Ответьте</source>
        <translation>Someone wrote to you! Reply</translation>
    </message>
    <message>
        <source>%lld непрочитанных. Ждут!</source>
        <translation>%lld unread. They're waiting!</translation>
    </message>
    <message>
        <source>Ответьте людям, а?</source>
        <translation>Answer people, will you?</translation>
    </message>
    <message>
        <source>Доброе утро! Слушаю</source>
        <translation>Good morning! Listening</translation>
    </message>
    <message>
        <source>Утро! Что делаем?</source>
        <translation>Morning! What are we doing?</translation>
    </message>
    <message>
        <source>Ночью работаем? Ну ладно, слушаю</source>
        <translation>Working at night? All right, I'm listening</translation>
    </message>
    <message>
        <source>Тсс… говорите тихо, все спят</source>
        <translation>Shh… speak quietly, everyone's asleep</translation>
    </message>
    <message>
        <source>Слушаю!</source>
        <translation>Listening!</translation>
    </message>
    <message>
        <source>Я тут. Говорите</source>
        <translation>I'm here. Go ahead</translation>
    </message>
    <message>
        <source>Что сделать?</source>
        <translation>What shall I do?</translation>
    </message>
    <message>
        <source>На связи!</source>
        <translation>Right here!</translation>
    </message>
    <message>
        <source>Слушаю внимательно</source>
        <translation>Listening carefully</translation>
    </message>
    <message>
        <source>Слушаю. И да, кофе-брейк никто не отменял</source>
        <translation>Listening. And yes, nobody cancelled the coffee break</translation>
    </message>
    <message>
        <source>Пс! Нажми на мой ноутбук</source>
        <translation>Psst! Click my laptop</translation>
    </message>
    <message>
        <source>Зачем?</source>
        <translation>Why?</translation>
    </message>
    <message>
        <source>Там сюрприз. Наверное</source>
        <translation>There's a surprise. Probably</translation>
    </message>
    <message>
        <source>Он знает, что ноутбук нажимается?</source>
        <translation>Does he know the laptop can be clicked?</translation>
    </message>
    <message>
        <source>Тсс! Это секрет</source>
        <translation>Shh! It's a secret</translation>
    </message>
    <message>
        <source>Уже нет</source>
        <translation>Not any more</translation>
    </message>
    <message>
        <source>Я спрятал его задачи в архив</source>
        <translation>I hid his tasks in the archive</translation>
    </message>
    <message>
        <source>Он же их найдёт</source>
        <translation>He'll find them</translation>
    </message>
    <message>
        <source>Пусть сначала поищет</source>
        <translation>Let him look first</translation>
    </message>
    <message>
        <source>Скажем ему, что сегодня суббота?</source>
        <translation>Shall we tell him it's Saturday?</translation>
    </message>
    <message>
        <source>Он проверит календарь</source>
        <translation>He'll check the calendar</translation>
    </message>
    <message>
        <source>А он не подключён!</source>
        <translation>It isn't connected!</translation>
    </message>
    <message>
        <source>Коварно</source>
        <translation>Sneaky</translation>
    </message>
    <message>
        <source>Оставил тебе кофе на клавиатуре</source>
        <translation>I left you a coffee on the keyboard</translation>
    </message>
    <message>
        <source>На клавиатуре?!</source>
        <translation>On the keyboard?!</translation>
    </message>
    <message>
        <source>Зато горячий</source>
        <translation>But it's hot</translation>
    </message>
    <message>
        <source>С кем ты всё переписываешься?</source>
        <translation>Who are you always texting?</translation>
    </message>
    <message>
        <source>С его календарём</source>
        <translation>His calendar</translation>
    </message>
    <message>
        <source>И что он пишет?</source>
        <translation>And what does it say?</translation>
    </message>
    <message>
        <source>Что все заняты</source>
        <translation>That everyone's busy</translation>
    </message>
    <message>
        <source>Он на нас смотрит</source>
        <translation>He's looking at us</translation>
    </message>
    <message>
        <source>Делай вид, что работаешь</source>
        <translation>Pretend you're working</translation>
    </message>
    <message>
        <source>Я всегда так делаю</source>
        <translation>I always do</translation>
    </message>
    <message>
        <source>Научу его закрывать мне ноутбук?</source>
        <translation>Shall I teach him to close my laptop?</translation>
    </message>
    <message>
        <source>Он и так закрывает. В шесть</source>
        <translation>He already does. At six</translation>
    </message>
    <message>
        <source>Тогда научу открывать</source>
        <translation>Then I'll teach him to open it</translation>
    </message>
    <message>
        <source>Он опять без сообщений</source>
        <translation>He's got no messages again</translation>
    </message>
    <message>
        <source>Напишем ему сами?</source>
        <translation>Shall we write to him ourselves?</translation>
    </message>
    <message>
        <source>А что напишем?</source>
        <translation>Saying what?</translation>
    </message>
    <message>
        <source>«Привет, ты молодец»</source>
        <translation>“Hi, you're doing great”</translation>
    </message>
    <message>
        <source>Смотри, он опять открыл двадцать вкладок</source>
        <translation>Look, he's opened twenty tabs again</translation>
    </message>
    <message>
        <source>Двадцать одну</source>
        <translation>Twenty-one</translation>
    </message>
    <message>
        <source>Считать — тоже работа</source>
        <translation>Counting is work too</translation>
    </message>
    <message>
        <source>Эй, он опять игнорирует наши сообщения!</source>
        <translation>Hey, he's ignoring our messages again!</translation>
    </message>
    <message>
        <source>Может, он работает?</source>
        <translation>Maybe he's working?</translation>
    </message>
    <message>
        <source>Подозрительно</source>
        <translation>Suspicious</translation>
    </message>
    <message>
        <source>Привет. Я Zer Ero. Самый умный в этом Дунмаре</source>
        <translation>Hi. I'm Zer Ero. The smartest one in this Dunmar</translation>
    </message>
    <message>
        <source>Бо…</source>
        <translation>Bo…</translation>
    </message>
    <message>
        <source>Боб!</source>
        <translation>Bob!</translation>
    </message>
    <message>
        <source>Бо-о-об</source>
        <translation>Bo-o-ob</translation>
    </message>
    <message>
        <source>Вот. Учись</source>
        <translation>There. Learn</translation>
    </message>
    <message>
        <source>Я посчитал ваш день. Он получится отличным</source>
        <translation>I've worked out your day. It'll turn out great</translation>
    </message>
    <message>
        <source>А если нет?</source>
        <translation>And if not?</translation>
    </message>
    <message>
        <source>Тогда я пересчитаю</source>
        <translation>Then I'll work it out again</translation>
    </message>
    <message>
        <source>Боб, а ты правда самый умный?</source>
        <translation>Bob, are you really the smartest?</translation>
    </message>
    <message>
        <source>Проверь меня</source>
        <translation>Test me</translation>
    </message>
    <message>
        <source>Сколько будет дважды два?</source>
        <translation>What's two times two?</translation>
    </message>
    <message>
        <source>Зависит от дедлайна</source>
        <translation>Depends on the deadline</translation>
    </message>
    <message>
        <source>Да, самый умный</source>
        <translation>Yes, the smartest</translation>
    </message>
    <message>
        <source>Сводка готова. Можно хлопать</source>
        <translation>The summary is ready. You may clap</translation>
    </message>
    <message>
        <source>Хлоп</source>
        <translation>Clap</translation>
    </message>
    <message>
        <source>Громче</source>
        <translation>Louder</translation>
    </message>
    <message>
        <source>Хлоп-хлоп!</source>
        <translation>Clap-clap!</translation>
    </message>
    <message>
        <source>Кто не прочитал сводку — тот не Боб</source>
        <translation>Whoever hasn't read the summary isn't Bob</translation>
    </message>
    <message>
        <source>Я не Боб</source>
        <translation>I'm not Bob</translation>
    </message>
    <message>
        <source>Вот и читай</source>
        <translation>Then read it</translation>
    </message>
    <message>
        <source>Боб, скажи что-нибудь умное</source>
        <translation>Bob, say something smart</translation>
    </message>
    <message>
        <source>Отдых повышает продуктивность</source>
        <translation>Rest makes you more productive</translation>
    </message>
    <message>
        <source>Это правда умно</source>
        <translation>That really is smart</translation>
    </message>
    <message>
        <source>Я знаю</source>
        <translation>I know</translation>
    </message>
    <message>
        <source>Сегодня сводка дня просто блестящая!</source>
        <translation>Today's summary is simply brilliant!</translation>
    </message>
    <message>
        <source>Ты её сам написал?</source>
        <translation>Did you write it yourself?</translation>
    </message>
    <message>
        <source>Кто же ещё</source>
        <translation>Who else</translation>
    </message>
    <message>
        <source>Скромненько</source>
        <translation>How modest</translation>
    </message>
    <message>
        <source>Я обработал все задачи с такой скоростью!</source>
        <translation>I went through all the tasks so fast!</translation>
    </message>
    <message>
        <source>И что там?</source>
        <translation>And what's there?</translation>
    </message>
    <message>
        <source>Их много</source>
        <translation>Lots of them</translation>
    </message>
    <message>
        <source>Спасибо, Боб</source>
        <translation>Thanks, Bob</translation>
    </message>
    <message>
        <source>Условия обновились — включите снова, если согласны.</source>
        <translation>The terms have changed — turn it on again if you agree.</translation>
    </message>
    <message>
        <source>Модель Дунмара</source>
        <translation>Dunmar's model</translation>
    </message>
    <message>
        <source>Компактная</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>Дунмар · 14B</source>
        <translation>Dunmar · 14B</translation>
    </message>
    <message>
        <source>Дунмар · 30B</source>
        <translation>Dunmar · 30B</translation>
    </message>
    <message>
        <source>4,5 ГБ</source>
        <translation>4.5 GB</translation>
    </message>
    <message>
        <source>1 ГБ</source>
        <translation>1 GB</translation>
    </message>
    <message>
        <source>4,6 ГБ</source>
        <translation>4.6 GB</translation>
    </message>
    <message>
        <source>8,3 ГБ</source>
        <translation>8.3 GB</translation>
    </message>
    <message>
        <source>17,2 ГБ</source>
        <translation>17.2 GB</translation>
    </message>
    <message>
        <source>8 млрд параметров, лучше всего по-русски. Компьютер от 8 ГБ памяти</source>
        <translation>8 billion parameters, best in Russian. A computer with 8 GB of memory or more</translation>
    </message>
    <message>
        <source>1,7 млрд параметров, работает на любом компьютере</source>
        <translation>1.7 billion parameters, runs on any computer</translation>
    </message>
    <message>
        <source>8 млрд параметров, лучше всего по-английски. Компьютер от 8 ГБ памяти</source>
        <translation>8 billion parameters, best in English. A computer with 8 GB of memory or more</translation>
    </message>
    <message>
        <source>14 млрд параметров — точнее разбирает совещания и понимает с полуслова. Компьютер от 16 ГБ памяти</source>
        <translation>14 billion parameters — parses meetings more precisely and gets you at a word. A computer with 16 GB of memory or more</translation>
    </message>
    <message>
        <source>30 млрд параметров, самая сильная и при этом быстрая. Компьютер от 32 ГБ памяти</source>
        <translation>30 billion parameters, the strongest and still fast. A computer with 32 GB of memory or more</translation>
    </message>
    <message>
        <source>%1 ГБ</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>Не хватает места: нужно </source>
        <translation>Not enough space: needs </translation>
    </message>
    <message>
        <source>, свободно </source>
        <translation>, free </translation>
    </message>
    <message>
        <source>Модель не загрузилась</source>
        <translation>The model did not load</translation>
    </message>
    <message>
        <source>Дунмар Лайт готова</source>
        <translation>Dunmar Lite is ready</translation>
    </message>
    <message>
        <source> скачана — Дунмар теперь думает прямо на компьютере, без облака.</source>
        <translation> is downloaded — Dunmar now thinks right on your computer, without the cloud.</translation>
    </message>
    <message>
        <source>Сервер с моделью не отвечает — проверьте интернет</source>
        <translation>The model server does not answer — check your internet connection</translation>
    </message>
    <message>
        <source>Не удалось создать папку модели</source>
        <translation>Could not create the model's folder</translation>
    </message>
    <message>
        <source>Файлы модели скачались не полностью</source>
        <translation>The model's files did not download completely</translation>
    </message>
    <message>
        <source>не в Дунмаре</source>
        <translation>not in Dunmar</translation>
    </message>
    <message>
        <source>не в Дунмаре · пригласить</source>
        <translation>not in Dunmar · invite</translation>
    </message>
    <message>
        <source>Через 3 дня</source>
        <translation>In 3 days</translation>
    </message>
    <message>
        <source>Не напоминать</source>
        <translation>No reminder</translation>
    </message>
    <message>
        <source>Прикрепить контакт</source>
        <translation>Attach a contact</translation>
    </message>
    <message>
        <source>Номер и почта — из «Контактов»</source>
        <translation>Number and e-mail from your contacts</translation>
    </message>
    <message>
        <source>, просрочено %1</source>
        <translation>, %1 overdue</translation>
    </message>
    <message>
        <source>%1: %2 %3%4 — %5</source>
        <translation>%1: %2 %3%4 — %5</translation>
    </message>
    <message>
        <source>открытое поручение</source>
        <translation>open assignment</translation>
    </message>
    <message>
        <source>открытых поручения</source>
        <translation>open assignments</translation>
    </message>
    <message>
        <source>открытых поручений</source>
        <translation>open assignments</translation>
    </message>
    <message>
        <source>%1, заметка: %2</source>
        <translation>%1, note: %2</translation>
    </message>
    <message>
        <source>%1: познакомились — %2</source>
        <translation>%1: met — %2</translation>
    </message>
    <message>
        <source>Прошлая встреча «%1», %2: %3 %4</source>
        <translation>Last meeting "%1", %2: %3 %4</translation>
    </message>
    <message>
        <source>задача не закрыта</source>
        <translation>task open</translation>
    </message>
    <message>
        <source>задачи не закрыты</source>
        <translation>tasks open</translation>
    </message>
    <message>
        <source>задач не закрыто</source>
        <translation>tasks open</translation>
    </message>
    <message>
        <source>Итоги: %1 (%2)</source>
        <translation>Summary: %1 (%2)</translation>
    </message>
    <message>
        <source>
Решили:</source>
        <translation>
Decided:</translation>
    </message>
    <message>
        <source>Без ответственного</source>
        <translation>No owner</translation>
    </message>
    <message>
        <source>
Кто что делает:</source>
        <translation>
Who does what:</translation>
    </message>
    <message>
        <source>, до %1</source>
        <translation>, by %1</translation>
    </message>
    <message>
        <source>
Открытые вопросы:</source>
        <translation>
Open questions:</translation>
    </message>
    <message>
        <source>Вас убрали из проекта «%1» — копия осталась у вас</source>
        <translation>You were removed from the project “%1” — your copy stays with you</translation>
    </message>
    <message>
        <source>Проект «%1» закрыли — копия осталась у вас</source>
        <translation>The project “%1” was closed — your copy stays with you</translation>
    </message>
    <message>
        <source>в сети</source>
        <translation>online</translation>
    </message>
    <message>
        <source>не в сети</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>был(а) в сети только что</source>
        <translation>last seen just now</translation>
    </message>
    <message>
        <source>был(а) в сети %1 мин назад</source>
        <translation>last seen %1 min ago</translation>
    </message>
    <message>
        <source>был(а) в сети сегодня в %1</source>
        <translation>last seen today at %1</translation>
    </message>
    <message>
        <source>был(а) в сети вчера в %1</source>
        <translation>last seen yesterday at %1</translation>
    </message>
    <message>
        <source>был(а) в сети %1</source>
        <translation>last seen %1</translation>
    </message>
    <message>
        <source>на перерыве</source>
        <translation>on a break</translation>
    </message>
    <message>
        <source>выходной</source>
        <translation>day off</translation>
    </message>
    <message>
        <source>Собеседник</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Сегодня выходной</source>
        <translation>Day off today</translation>
    </message>
    <message>
        <source>Не в рабочее время</source>
        <translation>Outside working hours</translation>
    </message>
    <message>
        <source>График: </source>
        <translation>Hours: </translation>
    </message>
    <message>
        <source>На перерыве · вернётся в </source>
        <translation>On a break · back at </translation>
    </message>
    <message>
        <source>Заблокировать «%1»?</source>
        <translation>Block “%1”?</translation>
    </message>
    <message>
        <source>Человек не сможет писать вам, звонить и звать вас в переписку, а ваша переписка с ним скроется. Снять блокировку — Настройки → Конфиденциальность.</source>
        <translation>They will not be able to message you, call you or add you to chats, and your conversation with them will be hidden. To unblock: Settings → Privacy.</translation>
    </message>
    <message>
        <source>Заблокирован</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Нет связи с облаком</source>
        <translation>No connection to the cloud</translation>
    </message>
    <message>
        <source>Такой файл уже есть — выберите другое имя</source>
        <translation>A file of that name is there already — choose another name</translation>
    </message>
    <message>
        <source>Такой папки нет</source>
        <translation>There is no such folder</translation>
    </message>
    <message>
        <source>В эту папку нельзя записать</source>
        <translation>This folder cannot be written to</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл</source>
        <translation>The file could not be saved</translation>
    </message>
    <message>
        <source>Проект не найден — возможно, его закрыли</source>
        <translation>Project not found — it may have been closed</translation>
    </message>
    <message>
        <source>В проекте нет мест</source>
        <translation>The project has no free places</translation>
    </message>
    <message>
        <source>Вы в проекте «%1»</source>
        <translation>You are in the project “%1”</translation>
    </message>
    <message>
        <source>Вступить в общий проект?</source>
        <translation>Join the shared project?</translation>
    </message>
    <message>
        <source>Участники проекта увидят ваше имя и карточки, которые вы добавите.</source>
        <translation>The project's members will see your name and the cards you add.</translation>
    </message>
    <message>
        <source>Вступить</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>Открываю доступ…</source>
        <translation>Opening access…</translation>
    </message>
    <message>
        <source>Пригласить людей</source>
        <translation>Invite people</translation>
    </message>
    <message>
        <source>Проект «%1»</source>
        <translation>Project “%1”</translation>
    </message>
    <message>
        <source>Присоединяйтесь к проекту «%1» в Дунмаре</source>
        <translation>Join the project “%1” in Dunmar</translation>
    </message>
    <message>
        <source>Участники · %1 из %2</source>
        <translation>Members · %1 of %2</translation>
    </message>
    <message>
        <source> (вы)</source>
        <translation> (you)</translation>
    </message>
    <message>
        <source>Закрыть доступ всем</source>
        <translation>Close access for everyone</translation>
    </message>
    <message>
        <source>Выйти из проекта</source>
        <translation>Leave the project</translation>
    </message>
    <message>
        <source>Доска останется у вас, у остальных — их копия без новых правок.</source>
        <translation>You keep the board; the others keep their copy without new edits.</translation>
    </message>
    <message>
        <source>Копия доски останется у вас.</source>
        <translation>You keep a copy of the board.</translation>
    </message>
    <message>
        <source>Пригласите людей — до 20 человек. Все видят доску и правят её: двигают карточки, добавляют задачи, ставят сроки. Изменения приходят всем за пару секунд.</source>
        <translation>Invite people — up to 20. Everyone sees the board and edits it: moves cards, adds tasks, sets due dates. Changes reach everyone within a couple of seconds.</translation>
    </message>
    <message>
        <source>Карточки, голосовые и файлы доски хранятся на сервере Дунмара и видны всем участникам; сквозного шифрования у общих досок нет.</source>
        <translation>The board's cards, voice memos and files are stored on Dunmar's server and visible to every member; shared boards have no end-to-end encryption.</translation>
    </message>
    <message>
        <source>Файл не скачался — проверьте интернет</source>
        <translation>The file did not download — check the internet connection</translation>
    </message>
    <message>
        <source>Команда проекта</source>
        <translation>Project team</translation>
    </message>
    <message>
        <source>Пригласить по ссылке</source>
        <translation>Invite by link</translation>
    </message>
    <message>
        <source>Владелец</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>Участники проекта</source>
        <translation>Project members</translation>
    </message>
    <message>
        <source> · во время записи</source>
        <translation> · while recording</translation>
    </message>
    <message>
        <source> · загружаю модель</source>
        <translation> · loading the model</translation>
    </message>
    <message>
        <source> в </source>
        <translation> in </translation>
    </message>
    <message>
        <source> по дням</source>
        <translation> by day</translation>
    </message>
    <message>
        <source>В записи не нашлось речи</source>
        <translation>No speech found in the recording</translation>
    </message>
    <message>
        <source>Голос %1</source>
        <translation>Voice %1</translation>
    </message>
    <message>
        <source>Голосовая заметка</source>
        <translation>Voice note</translation>
    </message>
    <message>
        <source>Ещё разбираю</source>
        <translation>Still analysing</translation>
    </message>
    <message>
        <source>Запись не началась</source>
        <translation>Recording did not start</translation>
    </message>
    <message>
        <source>Запись оборвалась, сохранено %1 — можно разобрать</source>
        <translation>Recording was cut off, %1 saved — ready to analyse</translation>
    </message>
    <message>
        <source>Запись прервалась</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>Запись звонка</source>
        <translation>Call recording</translation>
    </message>
    <message>
        <source>ждёт разбора</source>
        <translation>waiting for analysis</translation>
    </message>
    <message>
        <source>Звонок подождёт</source>
        <translation>The call will wait</translation>
    </message>
    <message>
        <source>Звука нет</source>
        <translation>No audio</translation>
    </message>
    <message>
        <source>Микрофон занят</source>
        <translation>Microphone busy</translation>
    </message>
    <message>
        <source>Модель речи скачается по Wi‑Fi — тогда и разберу запись</source>
        <translation>The speech model will download over Wi‑Fi — then I will analyse the recording</translation>
    </message>
    <message>
        <source>Не открылась запись</source>
        <translation>Could not open the recording</translation>
    </message>
    <message>
        <source>Не разобрал</source>
        <translation>Could not analyse</translation>
    </message>
    <message>
        <source>Ничего не расслышал</source>
        <translation>Heard nothing</translation>
    </message>
    <message>
        <source>Облако не ответило — ниже полная расшифровка по голосам. Разбор можно повторить.</source>
        <translation>The cloud did not answer — the full transcript by voice is below. You can run the analysis again.</translation>
    </message>
    <message>
        <source>Облако Дунмара не подключено — ниже полная расшифровка по голосам. Подключите облако в настройках и повторите разбор.</source>
        <translation>Dunmar cloud is not connected — the full transcript by voice is below. Connect the cloud in settings and analyse again.</translation>
    </message>
    <message>
        <source>Облачный ИИ выключен в Настройки → Конфиденциальность — ниже полная расшифровка по голосам. План соберёт Дунмар Лайт на устройстве или ваша модель — потом нажмите «Разобрать заново».</source>
        <translation>Cloud AI is off in Settings → Privacy — the full transcript by voice is below. Dunmar Lite on this computer or your own model can make the plan — then press “Analyse again”.</translation>
    </message>
    <message>
        <source>Отметка · важное</source>
        <translation>Mark · important</translation>
    </message>
    <message>
        <source>План готов · </source>
        <translation>Plan ready · </translation>
    </message>
    <message>
        <source>Понимаю смысл и пишу выжимку</source>
        <translation>Understanding and summarising</translation>
    </message>
    <message>
        <source>Разбор записи</source>
        <translation>Analysing a recording</translation>
    </message>
    <message>
        <source>Различаю голоса</source>
        <translation>Telling voices apart</translation>
    </message>
    <message>
        <source>Раскладываю по дням</source>
        <translation>Spreading over days</translation>
    </message>
    <message>
        <source>Раскладываю по этапам</source>
        <translation>Arranging into stages</translation>
    </message>
    <message>
        <source>Распознавание речи недоступно</source>
        <translation>Speech recognition is unavailable</translation>
    </message>
    <message>
        <source>Расшифровка разговора</source>
        <translation>Transcribing the conversation</translation>
    </message>
    <message>
        <source>Расшифровка речи</source>
        <translation>Transcribing speech</translation>
    </message>
    <message>
        <source>Сводка звонка · </source>
        <translation>Call summary · </translation>
    </message>
    <message>
        <source>Сейчас ничего не записывается</source>
        <translation>Nothing is recording now</translation>
    </message>
    <message>
        <source>Собираю задачи и сроки</source>
        <translation>Collecting tasks and deadlines</translation>
    </message>
    <message>
        <source>Собираю задачи</source>
        <translation>Collecting tasks</translation>
    </message>
    <message>
        <source>Я</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>без облака, по правилам</source>
        <translation>without the cloud, by rules</translation>
    </message>
    <message>
        <source>в облаке</source>
        <translation>in the cloud</translation>
    </message>
    <message>
        <source>Уже отправлено</source>
        <translation>Already sent</translation>
    </message>
    <message>
        <source>Ничего не отправлено</source>
        <translation>Nothing was sent</translation>
    </message>
    <message>
        <source>Отправить на «%1»: %2?</source>
        <translation>Send to “%1”: %2?</translation>
    </message>
    <message>
        <source>Отправлено на компьютер — ответ в Настройках → Мой компьютер</source>
        <translation>Sent to the computer — the answer is in Settings → My computer</translation>
    </message>
    <message>
        <source>Не отправилось</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>Отправлено на «%1»</source>
        <translation>Sent to “%1”</translation>
    </message>
    <message>
        <source>Отправляю на «%1» — ответ в Настройках → Мой компьютер</source>
        <translation>Sending to “%1” — the answer will be in Settings → My computer</translation>
    </message>
    <message>
        <source>Откройте **Терминал**: Ctrl + Alt + T или найдите «Терминал» среди приложений.</source>
        <translation>Open the **Terminal**: Ctrl + Alt + T, or find “Terminal” among the applications.</translation>
    </message>
    <message>
        <source>Один раз поставьте **Node.js** — скопируйте и вставьте в Терминал:</source>
        <translation>Install **Node.js** once — copy this and paste it into the Terminal:</translation>
    </message>
    <message>
        <source>Выберите, какой ИИ будет выполнять задачи, и один раз поставьте его:</source>
        <translation>Choose which AI will carry out the tasks, and install it once:</translation>
    </message>
    <message>
        <source>Перейдите в папку, где ИИ будет работать, например с проектом:</source>
        <translation>Go to the folder the AI will work in, a project’s for instance:</translation>
    </message>
    <message>
        <source>Получите ключ и запустите программу Дунмара:</source>
        <translation>Get a key and start Dunmar’s program:</translation>
    </message>
    <message>
        <source>Готово: точка вверху станет зелёной. Окно Терминала не закрывайте — пока оно открыто, компьютер принимает задачи.</source>
        <translation>Done: the dot at the top turns green. Keep the Terminal window open — while it is open, the computer takes tasks.</translation>
    </message>
    <message>
        <source>Откроется вход — выберите **Sign in with ChatGPT** и войдите аккаунтом с подпиской (Plus, Pro, Business). Тогда задачи идут по подписке.</source>
        <translation>A sign-in opens — choose **Sign in with ChatGPT** and sign in with an account that has a subscription (Plus, Pro, Business). Tasks then go through the subscription.</translation>
    </message>
    <message>
        <source>Вариант **API key** — это оплата OpenAI за каждую задачу отдельно.</source>
        <translation>The **API key** option means paying OpenAI for each task separately.</translation>
    </message>
    <message>
        <source>Вошли не так? Наберите `codex logout`, потом снова `codex` и выберите ChatGPT.</source>
        <translation>Signed in the wrong way? Type `codex logout`, then `codex` again, and choose ChatGPT.</translation>
    </message>
    <message>
        <source>Откроется вход — выберите **Claude account with subscription** (Pro или Max). Тогда задачи идут по подписке.</source>
        <translation>A sign-in opens — choose **Claude account with subscription** (Pro or Max). Tasks then go through the subscription.</translation>
    </message>
    <message>
        <source>Вариант **Anthropic Console** — это оплата API за каждую задачу отдельно.</source>
        <translation>The **Anthropic Console** option means paying for the API for each task separately.</translation>
    </message>
    <message>
        <source>Проверка: на заставке Claude под моделью должно быть «Claude Pro» или «Claude Max», а не «API Usage Billing». Если не так — в окне Claude наберите `/login` и выберите подписку.</source>
        <translation>To check: Claude’s start screen should say “Claude Pro” or “Claude Max” under the model, not “API Usage Billing”. If not, type `/login` in Claude’s window and choose the subscription.</translation>
    </message>
    <message>
        <source>Своя программа</source>
        <translation>Own program</translation>
    </message>
    <message>
        <source>ваша программа</source>
        <translation>your program</translation>
    </message>
    <message>
        <source>Платить отдельно не нужно: задачи выполняет ваша программа на вашем компьютере. Дунмар только передаёт их и ответы.</source>
        <translation>Nothing extra to pay: your program on your computer carries out the tasks. Dunmar only passes on the tasks and the answers.</translation>
    </message>
    <message>
        <source>Если вошли подпиской — платить отдельно не нужно: задачи выполняет ваш %1 по ней. Дунмар только передаёт их и ответы.</source>
        <translation>Signed in with a subscription, there is nothing extra to pay: your %1 carries out the tasks under it. Dunmar only passes on the tasks and the answers.</translation>
    </message>
    <message>
        <source>Получить ключ компьютера</source>
        <translation>Get a computer key</translation>
    </message>
    <message>
        <source>Новый ключ (прежний перестанет работать)</source>
        <translation>New key (the old one stops working)</translation>
    </message>
    <message>
        <source>Новый ключ для «%1» (прежний перестанет работать)</source>
        <translation>New key for “%1” (the old one stops working)</translation>
    </message>
    <message>
        <source>Как подключить компьютер</source>
        <translation>How to connect a computer</translation>
    </message>
    <message>
        <source>Спросит пароль этого компьютера.</source>
        <translation>It asks for this computer’s password.</translation>
    </message>
    <message>
        <source>Ставится в вашу папку — пароль не нужен. Потом закройте: Ctrl+C.</source>
        <translation>It goes into your own folder — no password needed. Then close it: Ctrl+C.</translation>
    </message>
    <message>
        <source>Как войти, чтобы платить подпиской</source>
        <translation>How to sign in to pay by subscription</translation>
    </message>
    <message>
        <source>Любая программа в Терминале: задача придёт ей последним словом, ответ — то, что она напечатает.</source>
        <translation>Any program in the Terminal: the task comes to it as its last word, the answer is what it prints.</translation>
    </message>
    <message>
        <source>Пароль не нужен. Потом закройте: Ctrl+C два раза.</source>
        <translation>No password needed. Then close it: Ctrl+C twice.</translation>
    </message>
    <message>
        <source>Можно любую папку — ИИ видит только её.</source>
        <translation>Any folder will do — the AI sees only that one.</translation>
    </message>
    <message>
        <source>Ключ показывается один раз и даёт доступ к компьютеру через Дунмар — не пересылайте его другим.</source>
        <translation>The key is shown once and gives access to the computer through Dunmar — do not pass it on to others.</translation>
    </message>
    <message>
        <source>Сохранить в файл</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>В команде секретный ключ — отправляйте только себе</source>
        <translation>The command holds a secret key — send it to yourself only</translation>
    </message>
    <message>
        <source>Задача компьютеру</source>
        <translation>Task for the computer</translation>
    </message>
    <message>
        <source>Новый компьютер</source>
        <translation>New computer</translation>
    </message>
    <message>
        <source>Ещё один компьютер — рабочий, домашний или сервер. У каждого свой ключ и свои папки; в «Разработчике» выбираете, какому отправить задачу.</source>
        <translation>One more computer — at work, at home or a server. Each has its own key and its own folders; in “Developer” you choose which one gets a task.</translation>
    </message>
    <message>
        <source>Отправляйте задачи голосом или текстом — их выполнит ИИ на вашем компьютере: Claude Code, Codex или своя программа. Пишет код, отвечает, делает дела. Считает компьютер своими силами, ответ приходит сюда.</source>
        <translation>Send tasks by voice or text — the AI on your computer carries them out: Claude Code, Codex or a program of your own. It writes code, answers, gets things done. The computer does the work itself; the answer comes here.</translation>
    </message>
    <message>
        <source>На связи · </source>
        <translation>Online · </translation>
    </message>
    <message>
        <source>Не подключён</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Не на связи — запустите программу</source>
        <translation>Offline — start the program</translation>
    </message>
    <message>
        <source>Что лежит в этой папке и для чего?</source>
        <translation>What is in this folder, and what for?</translation>
    </message>
    <message>
        <source>Найди все TODO в проекте и сгруппируй</source>
        <translation>Find every TODO in the project and group them</translation>
    </message>
    <message>
        <source>Объясни, как устроен проект, в пяти пунктах</source>
        <translation>Explain how the project is built, in five points</translation>
    </message>
    <message>
        <source>Поправь опечатки в README</source>
        <translation>Fix the typos in the README</translation>
    </message>
    <message>
        <source>Почему не собирается проект? Найди и исправь</source>
        <translation>Why does the project not build? Find it and fix it</translation>
    </message>
    <message>
        <source>Скопировано — вставьте в Терминал</source>
        <translation>Copied — paste it into the Terminal</translation>
    </message>
    <message>
        <source>Файл не сохранён: %1</source>
        <translation>File not saved: %1</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Ответ скопирован</source>
        <translation>Answer copied</translation>
    </message>
    <message>
        <source>Например: ollama run qwen2.5</source>
        <translation>For example: ollama run qwen2.5</translation>
    </message>
    <message>
        <source>Разрешить менять файлы</source>
        <translation>Allow changing files</translation>
    </message>
    <message>
        <source>Без этого ИИ только читает и отвечает. С этим — правит файлы в этой папке без вопросов.</source>
        <translation>Without this the AI only reads and answers. With it, it edits files in this folder without asking.</translation>
    </message>
    <message>
        <source>Скопировать команду с ключом</source>
        <translation>Copy the command with the key</translation>
    </message>
    <message>
        <source>Например</source>
        <translation>For example</translation>
    </message>
    <message>
        <source>Прочитать вслух</source>
        <translation>Read aloud</translation>
    </message>
    <message>
        <source>Остановить диктовку</source>
        <translation>Stop dictation</translation>
    </message>
    <message>
        <source>Диктовать</source>
        <translation>Dictate</translation>
    </message>
    <message>
        <source>Дунмар спит</source>
        <translation>Dunmar is asleep</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Добавил в знакомства: %1</source>
        <translation>Added to acquaintances: %1</translation>
    </message>
    <message>
        <source>Спросите Дунмар…</source>
        <translation>Ask Dunmar…</translation>
    </message>
    <message>
        <source>Заблокировать</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>Разблокировать</source>
        <translation>Unblock</translation>
    </message>
    <message>
        <source>Снимаю…</source>
        <translation>Unblocking…</translation>
    </message>
    <message>
        <source>Никого. Заблокировать человека можно в его карточке или в меню переписки.</source>
        <translation>Nobody. You can block someone from their card or the chat menu.</translation>
    </message>
    <message>
        <source>Заблокированные</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Заблокированный не может писать вам, звонить и звать вас в переписку, а переписка с ним скрыта. Пожаловаться на сообщение — правой кнопкой по нему; жалобы рассматриваем в течение 24 часов.</source>
        <translation>A blocked person cannot message you, call you or add you to chats, and your conversation with them is hidden. To report a message, right-click it; we review reports within 24 hours.</translation>
    </message>
    <message>
        <source>Код шифрования</source>
        <translation>Encryption code</translation>
    </message>
    <message>
        <source>Код шифрования </source>
        <translation>Encryption code </translation>
    </message>
    <message>
        <source>Доверять новому ключу</source>
        <translation>Trust the new key</translation>
    </message>
    <message>
        <source>Ключ собеседника сменился — например, он переустановил Дунмар. Пока вы не сверите новый код, сообщения ему не уходят.</source>
        <translation>Your contact’s key has changed — for example, they reinstalled Dunmar. Until you compare the new code, messages to them are not sent.</translation>
    </message>
    <message>
        <source>Сравните код с собеседником: если у вас одинаковый — переписку читаете только вы двое.</source>
        <translation>Compare the code with your contact: if yours match, only the two of you can read the conversation.</translation>
    </message>
    <message>
        <source>О себе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Карточка для других, ник</source>
        <translation>Public card, nickname</translation>
    </message>
    <message>
        <source>Карточка для других</source>
        <translation>Your public card</translation>
    </message>
    <message>
        <source>Её видят команда, контакты и участники общих групп и проектов</source>
        <translation>Seen by your team, contacts and members of shared groups and projects</translation>
    </message>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Например: в отпуске до 20-го</source>
        <translation>For example: on holiday until the 20th</translation>
    </message>
    <message>
        <source>Чем занимаетесь, как с вами лучше связаться</source>
        <translation>What you do, how best to reach you</translation>
    </message>
    <message>
        <source>Цвет вашего кружка</source>
        <translation>Your circle colour</translation>
    </message>
    <message>
        <source>Кружок с вашей буквой — в чатах, команде и карточке</source>
        <translation>The circle with your letter — in chats, the team and your card</translation>
    </message>
    <message>
        <source>Показывать, когда я в сети</source>
        <translation>Show when I am online</translation>
    </message>
    <message>
        <source>Сохраняю…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>Сохраню через секунду</source>
        <translation>Saving in a second</translation>
    </message>
    <message>
        <source>Не удалось — нет связи с облаком</source>
        <translation>Failed — no connection to the cloud</translation>
    </message>
    <message>
        <source>Войдите, чтобы ничего не потерять</source>
        <translation>Sign in so nothing is lost</translation>
    </message>
    <message>
        <source>вашей моделью · </source>
        <translation>your model · </translation>
    </message>
    <message>
        <source>вашей моделью</source>
        <translation>your model</translation>
    </message>
    <message>
        <source>дел не нашёл</source>
        <translation>no tasks found</translation>
    </message>
    <message>
        <source>идёт другая запись</source>
        <translation>another recording is running</translation>
    </message>
    <message>
        <source>идёт запись</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>из живого текста</source>
        <translation>from the live text</translation>
    </message>
    <message>
        <source>модель не ответила</source>
        <translation>the model did not answer</translation>
    </message>
    <message>
        <source>модель речи ещё качается</source>
        <translation>the speech model is still downloading</translation>
    </message>
    <message>
        <source>модель речи скачается по Wi‑Fi</source>
        <translation>the speech model will download over Wi‑Fi</translation>
    </message>
    <message>
        <source>на </source>
        <translation>over </translation>
    </message>
    <message>
        <source>на своём сервере</source>
        <translation>on your own server</translation>
    </message>
    <message>
        <source>нужен звук: m4a, mp3, wav</source>
        <translation>needs audio: m4a, mp3, wav</translation>
    </message>
    <message>
        <source>облако не ответило</source>
        <translation>the cloud did not answer</translation>
    </message>
    <message>
        <source>продолжить нельзя</source>
        <translation>cannot continue</translation>
    </message>
    <message>
        <source>прошлую запись</source>
        <translation>the last recording</translation>
    </message>
    <message>
        <source>сервер не ответил — беру живой текст</source>
        <translation>the server did not answer — using the live text</translation>
    </message>
    <message>
        <source>скачиваю модель речи</source>
        <translation>downloading the speech model</translation>
    </message>
    <message>
        <source>слов</source>
        <translation>words</translation>
    </message>
    <message>
        <source>слова</source>
        <translation>words</translation>
    </message>
    <message>
        <source>слово</source>
        <translation>word</translation>
    </message>
    <message>
        <source>уже готово</source>
        <translation>already done</translation>
    </message>
    <message>
        <source>читаю запись</source>
        <translation>reading the recording</translation>
    </message>
    <message>
        <source>этапах</source>
        <translation>stages</translation>
    </message>
    <message>
        <source>этапе</source>
        <translation>stage</translation>
    </message>
    <message>
        <source>на компьютере · Дунмар Лайт</source>
        <translation>on this computer · Dunmar Lite</translation>
    </message>
    <message>
        <source>голос</source>
        <translation>voice</translation>
    </message>
    <message>
        <source>голоса</source>
        <translation>voices</translation>
    </message>
    <message>
        <source>голосов</source>
        <translation>voices</translation>
    </message>
    <message>
        <source> · в Напоминаниях</source>
        <translation> · in Reminders</translation>
    </message>
    <message>
        <source> записи · расшифровка на своём сервере</source>
        <translation> recorded · transcribed on your own server</translation>
    </message>
    <message>
        <source> записи · расшифровка на этом компьютере</source>
        <translation> recorded · transcribed on this computer</translation>
    </message>
    <message>
        <source>слово-паразит</source>
        <translation>filler word</translation>
    </message>
    <message>
        <source>слова-паразита</source>
        <translation>filler words</translation>
    </message>
    <message>
        <source>слов-паразитов</source>
        <translation>filler words</translation>
    </message>
    <message>
        <source>задачу</source>
        <translation>task</translation>
    </message>
    <message>
        <source>Добавить </source>
        <translation>Add </translation>
    </message>
    <message>
        <source>Добавлено</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>Задачи · %1 · по дням</source>
        <translation>Tasks · %1 · by day</translation>
    </message>
    <message>
        <source>Закончить</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Заметка не сохранится.</source>
        <translation>The note will not be kept.</translation>
    </message>
    <message>
        <source>Заметка → задачи</source>
        <translation>Note → tasks</translation>
    </message>
    <message>
        <source>Запись останется в «Планах» — её можно разобрать заново.</source>
        <translation>The recording stays in Plans — you can analyse it again.</translation>
    </message>
    <message>
        <source>Не получилось разобрать</source>
        <translation>Could not analyse</translation>
    </message>
    <message>
        <source>Остановить и удалить заметку</source>
        <translation>Stop and delete the note</translation>
    </message>
    <message>
        <source>Остановить разбор</source>
        <translation>Stop analysis</translation>
    </message>
    <message>
        <source>Остановить разбор?</source>
        <translation>Stop the analysis?</translation>
    </message>
    <message>
        <source>Открыть план</source>
        <translation>Open plan</translation>
    </message>
    <message>
        <source>Отметка</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Отметки </source>
        <translation>Marks </translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Продолжить разбор</source>
        <translation>Continue analysis</translation>
    </message>
    <message>
        <source>Разбираю заметку</source>
        <translation>Analysing the note</translation>
    </message>
    <message>
        <source>Разбираю разговор</source>
        <translation>Analysing the call</translation>
    </message>
    <message>
        <source>Разбираю совещание</source>
        <translation>Analysing the meeting</translation>
    </message>
    <message>
        <source>Разбор остановлен</source>
        <translation>Analysis stopped</translation>
    </message>
    <message>
        <source>Разбор остановлен — запись в «Планах»</source>
        <translation>Analysis stopped — the recording is in Plans</translation>
    </message>
    <message>
        <source>Разговор → план</source>
        <translation>Call → plan</translation>
    </message>
    <message>
        <source>Резюме</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Слов </source>
        <translation>Words </translation>
    </message>
    <message>
        <source>Совещание → план</source>
        <translation>Meeting → plan</translation>
    </message>
    <message>
        <source>убрано </source>
        <translation>removed </translation>
    </message>
    <message>
        <source>%1, поручение: %2.</source>
        <translation>%1, a task for you: %2.</translation>
    </message>
    <message>
        <source>Срок: %1.</source>
        <translation>Due: %1.</translation>
    </message>
    <message>
        <source>Добавить к себе в задачи: %1</source>
        <translation>Add it to your tasks: %1</translation>
    </message>
    <message>
        <source>Отправить: %1</source>
        <translation>Send to %1</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Этот номер не подходит для ссылки — отправьте через «Другое…»</source>
        <translation>This number cannot be used in a link — send it via “Other…”</translation>
    </message>
    <message>
        <source>Проверить у %1: %2</source>
        <translation>Check with %1: %2</translation>
    </message>
    <message>
        <source>Поручение из Дунмара</source>
        <translation>A task from Dunmar</translation>
    </message>
    <message>
        <source>Поручено: %1</source>
        <translation>Assigned to %1</translation>
    </message>
    <message>
        <source>Поручено %1: %2</source>
        <translation>Assigned to %1: %2</translation>
    </message>
    <message>
        <source>Не ушло — нет связи с облаком, попробую ещё раз позже</source>
        <translation>Not sent — no connection to the cloud, I'll try again later</translation>
    </message>
    <message>
        <source>%1 получит поручение в Дунмар</source>
        <translation>%1 will get the task in Dunmar</translation>
    </message>
    <message>
        <source>Отправлено: %1</source>
        <translation>Sent to %1</translation>
    </message>
    <message>
        <source>поручение</source>
        <translation>task</translation>
    </message>
    <message>
        <source>поручения</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>поручений</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>дело</source>
        <translation>task</translation>
    </message>
    <message>
        <source>дела</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>дел</source>
        <translation>tasks</translation>
    </message>
    <message>
        <source>Через %1 мин — «%2». Подготовить короткую справку?</source>
        <translation>“%2” in %1 min. Shall I prepare a short brief?</translation>
    </message>
    <message>
        <source>Подготовка</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>Горит срок: «%1». Сделаем сегодня?</source>
        <translation>Overdue: “%1”. Shall we do it today?</translation>
    </message>
    <message>
        <source>Горят сроки: %1 %2 просрочено, первое — «%3»</source>
        <translation>Overdue: %1 %2, the first is “%3”</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>%1 не успел(а): «%2». Напомнить?</source>
        <translation>%1 missed “%2”. Send a reminder?</translation>
    </message>
    <message>
        <source>%1 %2 просрочено — стоит напомнить</source>
        <translation>%1 %2 overdue — worth a reminder</translation>
    </message>
    <message>
        <source>На сегодня %1 %2: «%3»</source>
        <translation>%1 %2 for today: “%3”</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>В %1 — «%2»</source>
        <translation>At %1: “%2”</translation>
    </message>
    <message>
        <source>Пора связаться с %1 — вы обещали вернуться</source>
        <translation>Time to get in touch with %1 — you promised to follow up</translation>
    </message>
    <message>
        <source>Досье</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>%1, поручения по совещанию «%2»:</source>
        <translation>%1, tasks from the meeting “%2”:</translation>
    </message>
    <message>
        <source> — срок: %1</source>
        <translation> — due %1</translation>
    </message>
    <message>
        <source>Добавить к себе: %1</source>
        <translation>Add to your tasks: %1</translation>
    </message>
    <message>
        <source>%1 получит %2 %3 в Дунмар</source>
        <translation>%1 will get %2 %3 in Dunmar</translation>
    </message>
    <message>
        <source>%1 получит %2 %3 в Дунмар, %4 ждут связи с облаком</source>
        <translation>%1 will get %2 %3 in Dunmar, %4 waiting for the cloud</translation>
    </message>
    <message>
        <source>%1 сделал: %2</source>
        <translation>%1 did: %2</translation>
    </message>
    <message>
        <source>%1: %2 — %3</source>
        <translation>%1: %2 — %3</translation>
    </message>
    <message>
        <source>Приложение не открылось — отправьте через «Другое»</source>
        <translation>The app did not open — send it via “Other”</translation>
    </message>
    <message>
        <source>Текст скопирован — вставьте в чат</source>
        <translation>Text copied — paste it into the chat</translation>
    </message>
    <message>
        <source>Открыт чат: %1</source>
        <translation>Chat opened: %1</translation>
    </message>
    <message>
        <source>Поручение</source>
        <translation>Assigned task</translation>
    </message>
    <message>
        <source>от %1</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>Это поручение уже в задачах</source>
        <translation>This task is already in your tasks</translation>
    </message>
    <message>
        <source>Поручение не открылось — нет связи или ссылка устарела</source>
        <translation>The task did not open — no connection or the link is out of date</translation>
    </message>
    <message>
        <source>Новая задача в «Задачах»</source>
        <translation>New task in “Tasks”</translation>
    </message>
    <message>
        <source>Задача от %1 — в «Задачах»</source>
        <translation>Task from %1 — in “Tasks”</translation>
    </message>
    <message>
        <source>Поручение: %1</source>
        <translation>Task: %1</translation>
    </message>
    <message>
        <source>Поручение от %1: %2</source>
        <translation>Task from %1: %2</translation>
    </message>
    <message>
        <source>Закрыто: %1</source>
        <translation>Closed: %1</translation>
    </message>
    <message>
        <source>Закрыто у %1: %2</source>
        <translation>Closed by %1: %2</translation>
    </message>
    <message>
        <source>Картинка не открылась</source>
        <translation>The picture did not open</translation>
    </message>
    <message>
        <source>Читаю текст на картинке</source>
        <translation>Reading the text on the picture</translation>
    </message>
    <message>
        <source>На картинке не нашлось текста</source>
        <translation>No text found on the picture</translation>
    </message>
    <message>
        <source>Скриншот</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>модель не ответила — по правилам</source>
        <translation>the model did not answer — by the rules</translation>
    </message>
    <message>
        <source>Добавил </source>
        <translation>Added </translation>
    </message>
    <message>
        <source>Задачи · </source>
        <translation>Tasks · </translation>
    </message>
    <message>
        <source>Скриншот → задачи</source>
        <translation>Screenshot → tasks</translation>
    </message>
    <message>
        <source>Что на картинке</source>
        <translation>What the picture shows</translation>
    </message>
    <message>
        <source>Дел на картинке не нашлось.</source>
        <translation>No tasks found on the picture.</translation>
    </message>
    <message>
        <source>Попробуйте другую картинку — текст на ней должен быть чётким.</source>
        <translation>Try another picture — its text must be sharp.</translation>
    </message>
    <message>
        <source>Другая картинка</source>
        <translation>Another picture</translation>
    </message>
    <message>
        <source>Отпустите — найду задачи</source>
        <translation>Drop it — I'll find the tasks</translation>
    </message>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Картинки</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Из скриншота</source>
        <translation>From a screenshot</translation>
    </message>
    <message>
        <source>На перерыве до </source>
        <translation>On a break until </translation>
    </message>
    <message>
        <source>Помощник уйдёт за кофе вместе с вами</source>
        <translation>The assistant goes for coffee with you</translation>
    </message>
    <message>
        <source>Коллеги увидят чашку на вашем кружке и когда вы вернётесь</source>
        <translation>Colleagues will see a cup on your circle and when you are back</translation>
    </message>
    <message>
        <source>«В сети» скрыто — перерыв видите только вы</source>
        <translation>“Online” is hidden — only you see the break</translation>
    </message>
    <message>
        <source> мин</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Латиница, цифры, _ и . — от 3 до 24 знаков. По нику вас найдут, телефон и почту никто не видит.</source>
        <translation>Latin letters, digits, _ and . — 3 to 24 characters. People find you by your nickname; nobody sees your phone or e-mail.</translation>
    </message>
    <message>
        <source>Это ваш ник</source>
        <translation>This is your nickname</translation>
    </message>
    <message>
        <source>Свободен</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>Этот ник занят</source>
        <translation>This nickname is taken</translation>
    </message>
    <message>
        <source>Я в Дунмаре: @</source>
        <translation>I am on Dunmar: @</translation>
    </message>
    <message>
        <source>. Найди меня по нику или открой ссылку: </source>
        <translation>. Find me by nickname or open the link: </translation>
    </message>
    <message>
        <source>Ник убран</source>
        <translation>Nickname removed</translation>
    </message>
    <message>
        <source>Ник сохранён: @</source>
        <translation>Nickname saved: @</translation>
    </message>
    <message>
        <source>Ник скопирован</source>
        <translation>Nickname copied</translation>
    </message>
    <message>
        <source>Привязать к досье</source>
        <translation>Link to the dossier</translation>
    </message>
    <message>
        <source>В знакомства</source>
        <translation>Add to acquaintances</translation>
    </message>
    <message>
        <source>Досье «</source>
        <translation>The dossier “</translation>
    </message>
    <message>
        <source>» уже связано с другим человеком — привязка заменит его.</source>
        <translation>” is already linked to someone else — linking replaces them.</translation>
    </message>
    <message>
        <source>Это «</source>
        <translation>Is this “</translation>
    </message>
    <message>
        <source>» из досье?</source>
        <translation>” from your dossier?</translation>
    </message>
    <message>
        <source> — в Дунмаре, досье связано</source>
        <translation> — on Dunmar, dossier linked</translation>
    </message>
    <message>
        <source>Перерыв</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Я вернулся</source>
        <translation>I am back</translation>
    </message>
    <message>
        <source>Ник в Дунмаре</source>
        <translation>Dunmar nickname</translation>
    </message>
    <message>
        <source>Поделиться</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>По нику вас найдут в «Знакомствах». Телефон и почту никто не видит.</source>
        <translation>People find you by this nickname in “Acquaintances”. Nobody sees your phone or e-mail.</translation>
    </message>
    <message>
        <source>придумайте ник</source>
        <translation>choose a nickname</translation>
    </message>
    <message>
        <source>Ник</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>ник</source>
        <translation>nick</translation>
    </message>
    <message>
        <source>Сохранить ник</source>
        <translation>Save nickname</translation>
    </message>
    <message>
        <source>Убрать ник</source>
        <translation>Remove nickname</translation>
    </message>
    <message>
        <source>Найти в Дунмаре</source>
        <translation>Find on Dunmar</translation>
    </message>
    <message>
        <source>По точному нику — например, @</source>
        <translation>By the exact nickname — for example, @</translation>
    </message>
    <message>
        <source>Найти</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Ищем только по нику целиком — без телефона и почты. Человек сам задаёт ник в профиле Дунмара.</source>
        <translation>We search by the whole nickname only — no phone, no e-mail. People choose their nickname in their Dunmar profile.</translation>
    </message>
    <message>
        <source>Ник — от 3 до 24 знаков</source>
        <translation>A nickname has 3 to 24 characters</translation>
    </message>
    <message>
        <source>Только латиница, цифры, _ и .</source>
        <translation>Only Latin letters, digits, _ and .</translation>
    </message>
    <message>
        <source>Точка — не в начале, не в конце и не две подряд</source>
        <translation>No dot at the start or end, and no two dots in a row</translation>
    </message>
    <message>
        <source>вложения</source>
        <translation>attachments</translation>
    </message>
    <message>
        <source>данные синхронизации</source>
        <translation>sync data</translation>
    </message>
    <message>
        <source>журнал</source>
        <translation>the log</translation>
    </message>
    <message>
        <source>Не всё стёрто на устройстве: </source>
        <translation>Not everything was erased on this device: </translation>
    </message>
    <message>
        <source>Один счёт на всех устройствах</source>
        <translation>One account on all devices</translation>
    </message>
    <message>
        <source>Это нельзя отменить. Задачи, заметки и совещания на этом устройстве тоже удалятся.</source>
        <translation>This cannot be undone. Tasks, notes and meetings on this device are deleted too.</translation>
    </message>
    <message>
        <source>Это нельзя отменить. Записи, задачи и планы на этом устройстве останутся.</source>
        <translation>This cannot be undone. Recordings, tasks and plans on this device stay.</translation>
    </message>
    <message>
        <source>Номер счёта скопирован</source>
        <translation>Account number copied</translation>
    </message>
    <message>
        <source>Аккаунт удалён</source>
        <translation>Account deleted</translation>
    </message>
    <message>
        <source>Данные в облаке стёрты</source>
        <translation>Cloud data erased</translation>
    </message>
    <message>
        <source>Удаляю…</source>
        <translation>Deleting…</translation>
    </message>
    <message>
        <source>Номер счёта</source>
        <translation>Account number</translation>
    </message>
    <message>
        <source>Удалить аккаунт</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <source>Удалить и данные на этом устройстве</source>
        <translation>Also delete the data on this device</translation>
    </message>
    <message>
        <source>Удалятся счёт, профиль, вход с этого компьютера, переписка, поручения в облаке, общие проекты и команда, которой вы владеете.</source>
        <translation>Deletes the account, the profile, the sign-in on this computer, the chats, the assignments in the cloud, shared projects and the team you own.</translation>
    </message>
    <message>
        <source>Стереть мои данные в облаке</source>
        <translation>Erase my data in the cloud</translation>
    </message>
    <message>
        <source>Удалятся ник, карточка, переписка и поручения этого устройства в облаке. Задачи, заметки и совещания на устройстве останутся.</source>
        <translation>Erases this device’s nickname, card, chats and assignments in the cloud. Tasks, notes and meetings on the device stay.</translation>
    </message>
    <message>
        <source>Удалить аккаунт?</source>
        <translation>Delete the account?</translation>
    </message>
    <message>
        <source>Стереть данные в облаке?</source>
        <translation>Erase the cloud data?</translation>
    </message>
    <message>
        <source>Это нельзя отменить. Ник, карточка и переписка исчезнут, собеседники вас больше не найдут.</source>
        <translation>This cannot be undone. Your nickname, card and chats disappear; people will no longer find you.</translation>
    </message>
    <message>
        <source>Удалить аккаунт и данные в облаке</source>
        <translation>Delete the account and the cloud data</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Кто это в Дунмаре?</source>
        <translation>Who is this on Dunmar?</translation>
    </message>
    <message>
        <source>Выберите человека, с которым уже переписываетесь или работаете в команде.</source>
        <translation>Choose someone you already chat with or work with in your team.</translation>
    </message>
    <message>
        <source>Пока никого</source>
        <translation>Nobody yet</translation>
    </message>
    <message>
        <source>Здесь появятся люди из ваших переписок и команды.</source>
        <translation>People from your chats and your team will appear here.</translation>
    </message>
    <message>
        <source>Нет в списке — найти по нику</source>
        <translation>Not on the list — find by nickname</translation>
    </message>
    <message>
        <source>Отвязать от Дунмара</source>
        <translation>Unlink from Dunmar</translation>
    </message>
    <message>
        <source>Уже в досье «</source>
        <translation>Already in the dossier “</translation>
    </message>
    <message>
        <source>»</source>
        <translation>”</translation>
    </message>
    <message>
        <source>Досье связано: </source>
        <translation>Dossier linked: </translation>
    </message>
    <message>
        <source>Вчера</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>Разбираю</source>
        <translation>Analysing</translation>
    </message>
    <message>
        <source>Ждёт разбора</source>
        <translation>Waiting for analysis</translation>
    </message>
    <message>
        <source>Всё выполнено</source>
        <translation>All done</translation>
    </message>
    <message>
        <source>Запись цела — разбор можно повторить</source>
        <translation>The recording is intact — it can be analysed again</translation>
    </message>
    <message>
        <source>ЭТАП</source>
        <translation>STAGE</translation>
    </message>
    <message>
        <source>ГОТОВ</source>
        <translation>DONE</translation>
    </message>
    <message>
        <source>ИЗ</source>
        <translation>OF</translation>
    </message>
    <message>
        <source>СРОЧНО</source>
        <translation>URGENT</translation>
    </message>
    <message>
        <source>Не назначено</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>сделано</source>
        <translation>done</translation>
    </message>
    <message>
        <source>отправлено</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>Голос</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>План</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Выжимка</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Расшифровка</source>
        <translation>Transcript</translation>
    </message>
    <message>
        <source>Поручить</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>В Напоминания</source>
        <translation>To Reminders</translation>
    </message>
    <message>
        <source>Убрать из Напоминаний</source>
        <translation>Remove from Reminders</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Задач в разговоре не нашлось.</source>
        <translation>No tasks were found in the conversation.</translation>
    </message>
    <message>
        <source>Убрать план из Напоминаний</source>
        <translation>Remove the plan from Reminders</translation>
    </message>
    <message>
        <source>Весь план в Напоминания</source>
        <translation>Whole plan to Reminders</translation>
    </message>
    <message>
        <source>Запись сохранена · %1</source>
        <translation>Recording saved · %1</translation>
    </message>
    <message>
        <source>Разбора ещё не было — сделаю план, выжимку и задачи</source>
        <translation>Not analysed yet — I'll make a plan, a summary and tasks</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Послушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Убрать этап из Напоминаний</source>
        <translation>Remove the stage from Reminders</translation>
    </message>
    <message>
        <source>Этап в Напоминания</source>
        <translation>Stage to Reminders</translation>
    </message>
    <message>
        <source>Отметьте задачи</source>
        <translation>Tick the tasks</translation>
    </message>
    <message>
        <source>Выбрано: %1</source>
        <translation>Selected: %1</translation>
    </message>
    <message>
        <source>Поручить %1</source>
        <translation>Assign %1</translation>
    </message>
    <message>
        <source>Запись не играет</source>
        <translation>The recording does not play</translation>
    </message>
    <message>
        <source>Ищу место…</source>
        <translation>Finding the place…</translation>
    </message>
    <message>
        <source>Послушать это место · %1 с</source>
        <translation>Listen to this part · %1 s</translation>
    </message>
    <message>
        <source>Открытых задач нет</source>
        <translation>No open tasks</translation>
    </message>
    <message>
        <source>Не добавилось в Напоминания: %1</source>
        <translation>Not added to Reminders: %1</translation>
    </message>
    <message>
        <source>Записать совещание</source>
        <translation>Record a meeting</translation>
    </message>
    <message>
        <source>Хоть на два часа. Различу голоса и соберу план по этапам</source>
        <translation>Even two hours long. I'll tell the voices apart and build a plan in stages</translation>
    </message>
    <message>
        <source>Планов пока нет</source>
        <translation>No plans yet</translation>
    </message>
    <message>
        <source>Запишите совещание — Дунмар различит голоса, напишет выжимку и разложит задачи по этапам.</source>
        <translation>Record a meeting — Dunmar will tell the voices apart, write a summary and lay the tasks out in stages.</translation>
    </message>
    <message>
        <source>ДАЛЕЕ</source>
        <translation>NEXT</translation>
    </message>
    <message>
        <source>Разбираю заново: этапы, сроки, ответственные</source>
        <translation>Analysing again: stages, due dates, owners</translation>
    </message>
    <message>
        <source>Голоса</source>
        <translation>Voices</translation>
    </message>
    <message>
        <source>О чём говорили</source>
        <translation>What was discussed</translation>
    </message>
    <message>
        <source>Решили</source>
        <translation>Decided</translation>
    </message>
    <message>
        <source>Осталось решить</source>
        <translation>Still to decide</translation>
    </message>
    <message>
        <source>отметка</source>
        <translation>mark</translation>
    </message>
    <message>
        <source>Имя голоса</source>
        <translation>Voice name</translation>
    </message>
    <message>
        <source>Например, Марина</source>
        <translation>For example, Marina</translation>
    </message>
    <message>
        <source>Убрать из плана</source>
        <translation>Remove from the plan</translation>
    </message>
    <message>
        <source>В расшифровке это место не нашлось — посмотрите вкладку «Расшифровка».</source>
        <translation>This place was not found in the transcript — see the «Transcript» tab.</translation>
    </message>
    <message>
        <source>ИЗ РАЗГОВОРА</source>
        <translation>FROM THE CONVERSATION</translation>
    </message>
    <message>
        <source>Разобрать</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Сейчас идёт другая запись или разбор — после неё</source>
        <translation>Another recording or analysis is running — after it</translation>
    </message>
    <message>
        <source>Продолжить запись</source>
        <translation>Continue recording</translation>
    </message>
    <message>
        <source>Не получилось слушать: </source>
        <translation>Could not listen: </translation>
    </message>
    <message>
        <source>нет микрофона</source>
        <translation>no microphone</translation>
    </message>
    <message>
        <source>Сейчас идёт запись — словарь после неё</source>
        <translation>A recording is under way — the vocabulary after it</translation>
    </message>
    <message>
        <source>В словаре: +</source>
        <translation>In the vocabulary: +</translation>
    </message>
    <message>
        <source>Научите Дунмар своим словам</source>
        <translation>Teach Dunmar your own words</translation>
    </message>
    <message>
        <source>В словаре · </source>
        <translation>In the vocabulary · </translation>
    </message>
    <message>
        <source>Слушаю — называйте слова через паузу</source>
        <translation>Listening — say the words with a pause between them</translation>
    </message>
    <message>
        <source>Нажмите и назовите слова — запомню</source>
        <translation>Tap and say the words — I will remember them</translation>
    </message>
    <message>
        <source>Говорить</source>
        <translation>Speak</translation>
    </message>
    <message>
        <source>Из файла</source>
        <translation>From a file</translation>
    </message>
    <message>
        <source>Текст (*.txt *.csv *.text)</source>
        <translation>Text (*.txt *.csv *.text)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Добавить все</source>
        <translation>Add all</translation>
    </message>
    <message>
        <source>Названия компаний, товаров, имена и термины. Дунмар будет писать их правильно — в заметках и совещаниях.</source>
        <translation>Names of companies and products, people's names and terms. Dunmar will spell them right — in notes and meetings.</translation>
    </message>
    <message>
        <source>Услышал</source>
        <translation>Heard</translation>
    </message>
    <message>
        <source>Дунмар заметил в ваших записях</source>
        <translation>Dunmar noticed in your records</translation>
    </message>
    <message>
        <source>Списком</source>
        <translation>As a list</translation>
    </message>
    <message>
        <source>Через запятую или с новой строки</source>
        <translation>Separated by commas or on new lines</translation>
    </message>
    <message>
        <source>%1 в вашей команде — поручение придёт ему прямо в Дунмар, без мессенджеров.</source>
        <translation>%1 is on your team — the assignment goes straight to their Dunmar, no messengers.</translation>
    </message>
    <message>
        <source>%1: на перерыве до %2</source>
        <translation>%1: on a break until %2</translation>
    </message>
    <message>
        <source>%1: сегодня выходной</source>
        <translation>%1: day off today</translation>
    </message>
    <message>
        <source>В ваших задачах</source>
        <translation>In your tasks</translation>
    </message>
    <message>
        <source>Взять себе</source>
        <translation>Take it myself</translation>
    </message>
    <message>
        <source>Вступить в команду?</source>
        <translation>Join the team?</translation>
    </message>
    <message>
        <source>Начать запись?</source>
        <translation>Start recording?</translation>
    </message>
    <message>
        <source>Дунмар начнёт запись заметки по ссылке из другого приложения.</source>
        <translation>Dunmar will start recording a note from another app's link.</translation>
    </message>
    <message>
        <source>Дунмар начнёт запись совещания по ссылке из другого приложения.</source>
        <translation>Dunmar will start recording a meeting from another app's link.</translation>
    </message>
    <message>
        <source>Через час — %1</source>
        <translation>In an hour — %1</translation>
    </message>
    <message>
        <source>С кем: %1</source>
        <translation>With: %1</translation>
    </message>
    <message>
        <source>Вы в команде «%1»</source>
        <translation>You are on the team “%1”</translation>
    </message>
    <message>
        <source>Выбрать из контактов</source>
        <translation>Choose from contacts</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Поделиться списком</source>
        <translation>Share the list</translation>
    </message>
    <message>
        <source>Пока пусто — наговорите, вставьте или выберите из замеченного.</source>
        <translation>Empty so far — say, paste or pick from what was noticed.</translation>
    </message>
    <message>
        <source>Добавить поручение?</source>
        <translation>Add the assignment?</translation>
    </message>
    <message>
        <source>Другой день</source>
        <translation>Another day</translation>
    </message>
    <message>
        <source>Если вы уже в команде, то перейдёте в новую. Участники увидят ваше имя и смогут давать вам поручения.</source>
        <translation>If you are on a team already, you will move to the new one. Its members will see your name and can assign you tasks.</translation>
    </message>
    <message>
        <source>ЗАДАЧ</source>
        <translation>TASKS</translation>
    </message>
    <message>
        <source>ЗАДАЧИ</source>
        <translation>TASKS</translation>
    </message>
    <message>
        <source>ЗАДАЧУ</source>
        <translation>TASK</translation>
    </message>
    <message>
        <source>Задача ляжет в ваши «Задачи» со сроком и подробностями из плана.</source>
        <translation>The task goes to your Tasks with the due date and details from the plan.</translation>
    </message>
    <message>
        <source>Иван</source>
        <translation>John</translation>
    </message>
    <message>
        <source>Из разговора: «</source>
        <translation>From the conversation: “</translation>
    </message>
    <message>
        <source>Из совещаний — поручить?</source>
        <translation>From meetings — assign?</translation>
    </message>
    <message>
        <source>Как в плане</source>
        <translation>As in the plan</translation>
    </message>
    <message>
        <source>Как вас подписать</source>
        <translation>How to sign your messages</translation>
    </message>
    <message>
        <source>Кому</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Кому: имя</source>
        <translation>To: name</translation>
    </message>
    <message>
        <source>Напишите, кому и что сделать, — отправлю ссылку. У кого стоит Дунмар, задача сама упадёт к нему, а вы увидите «принял» и «сделал».</source>
        <translation>Write what to do and for whom — I will send a link. Anyone with Dunmar gets the task straight away, and you will see “accepted” and “done”.</translation>
    </message>
    <message>
        <source>Откроется чат %1 в Telegram, WhatsApp или СМС — на выбор. У кого стоит Дунмар, задача сама упадёт в «Задачи».</source>
        <translation>A chat with %1 opens in Telegram, WhatsApp or SMS — your choice. Anyone with Dunmar gets the task in Tasks by itself.</translation>
    </message>
    <message>
        <source>Отменить поручение</source>
        <translation>Withdraw the assignment</translation>
    </message>
    <message>
        <source>Отправить </source>
        <translation>Send to </translation>
    </message>
    <message>
        <source>ПОРУЧИТЬ</source>
        <translation>ASSIGN</translation>
    </message>
    <message>
        <source>План</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>План «</source>
        <translation>Plan “</translation>
    </message>
    <message>
        <source>Поручение из ссылки появится в ваших задачах, а отправитель увидит, что вы его приняли.</source>
        <translation>The assignment from the link will appear in your tasks, and the sender will see that you accepted it.</translation>
    </message>
    <message>
        <source>Поручение отменено</source>
        <translation>Assignment withdrawn</translation>
    </message>
    <message>
        <source>Поручений пока нет</source>
        <translation>No assignments yet</translation>
    </message>
    <message>
        <source>Поручено: </source>
        <translation>Assigned to </translation>
    </message>
    <message>
        <source>Поручить</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Себе</source>
        <translation>Myself</translation>
    </message>
    <message>
        <source>Сохранить подпись</source>
        <translation>Save the signature</translation>
    </message>
    <message>
        <source>Только записать</source>
        <translation>Just record</translation>
    </message>
    <message>
        <source>Уйдёт ссылкой: у кого стоит Дунмар, задача сама упадёт в «Задачи». Выберите человека из контактов — откроется сразу его чат.</source>
        <translation>Goes as a link: anyone with Dunmar gets the task in Tasks by itself. Pick the person from your contacts to open their chat right away.</translation>
    </message>
    <message>
        <source>Что сделать: отчёт по продажам до пятницы</source>
        <translation>What to do: sales report by Friday</translation>
    </message>
    <message>
        <source>не отправлено</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>отправлено</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>проверить в срок</source>
        <translation>check on the due date</translation>
    </message>
    <message>
        <source>сделано</source>
        <translation>done</translation>
    </message>
    <message>
        <source>Ждут вас</source>
        <translation>Waiting for you</translation>
    </message>
    <message>
        <source>Скопировать план</source>
        <translation>Copy the plan</translation>
    </message>
    <message>
        <source>Разобрать заново</source>
        <translation>Analyse again</translation>
    </message>
    <message>
        <source>Удалить запись</source>
        <translation>Delete the recording</translation>
    </message>
    <message>
        <source>Итоги участникам</source>
        <translation>Summary for the attendees</translation>
    </message>
    <message>
        <source>Письмо по итогам</source>
        <translation>Follow-up email</translation>
    </message>
    <message>
        <source>Протокол PDF</source>
        <translation>Minutes as PDF</translation>
    </message>
    <message>
        <source>Назначить следующую встречу</source>
        <translation>Schedule the next meeting</translation>
    </message>
    <message>
        <source>Звук, расшифровка и план удалятся с этого компьютера. Задачи, уже отправленные в «Напоминания» Дунмара, останутся.</source>
        <translation>The sound, the transcript and the plan will be removed from this computer. Tasks already sent to Dunmar’s Reminders stay.</translation>
    </message>
    <message>
        <source>Удалить запись и план</source>
        <translation>Delete the recording and the plan</translation>
    </message>
    <message>
        <source>Удалить запись «%1»?</source>
        <translation>Delete the recording “%1”?</translation>
    </message>
    <message>
        <source>Следующая встреча: %1</source>
        <translation>Next meeting: %1</translation>
    </message>
    <message>
        <source>Пишу письмо…</source>
        <translation>Writing the email…</translation>
    </message>
    <message>
        <source>Облако не ответило — отправьте итоги текстом</source>
        <translation>The cloud did not answer — send the summary as text</translation>
    </message>
    <message>
        <source>Протокол не сохранился</source>
        <translation>The minutes were not saved</translation>
    </message>
    <message>
        <source>Скопировано</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>план целиком</source>
        <translation>the whole plan</translation>
    </message>
    <message>
        <source>, просрочено</source>
        <translation>, overdue</translation>
    </message>
    <message>
        <source>Новая встреча</source>
        <translation>New meeting</translation>
    </message>
    <message>
        <source>Встреча с Олегом завтра в 15 про тарифы</source>
        <translation>Meeting with Oleg tomorrow at 3 pm about pricing</translation>
    </message>
    <message>
        <source>Что за встреча</source>
        <translation>What meeting</translation>
    </message>
    <message>
        <source>С кем</source>
        <translation>With whom</translation>
    </message>
    <message>
        <source>Где</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>Офис, адрес или ссылка</source>
        <translation>Office, address or link</translation>
    </message>
    <message>
        <source>Назначить</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>Встреча попадёт в календарь Дунмара с напоминанием за 15 минут. Участникам можно отправить приглашение текстом.</source>
        <translation>The meeting goes into Dunmar’s calendar with a reminder 15 minutes before. You can send the attendees an invitation as text.</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>1,5 ч</source>
        <translation>1.5 h</translation>
    </message>
    <message>
        <source>2 ч</source>
        <translation>2 h</translation>
    </message>
    <message>
        <source>%1 · %2 мин</source>
        <translation>%1 · %2 min</translation>
    </message>
    <message>
        <source>Приглашаю на встречу: %1</source>
        <translation>You are invited to a meeting: %1</translation>
    </message>
    <message>
        <source>Когда: %1</source>
        <translation>When: %1</translation>
    </message>
    <message>
        <source>Где: %1</source>
        <translation>Where: %1</translation>
    </message>
    <message>
        <source>Назначено: %1</source>
        <translation>Scheduled: %1</translation>
    </message>
    <message>
        <source>Имя файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Дунмар уже открыт в другом сеансе</source>
        <translation>Dunmar is already open in another session</translation>
    </message>
    <message>
        <source>Ключи</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>Служба секретов не ответила при запуске, поэтому ключи Дунмара хранятся в файлах на этом компьютере, без шифрования</source>
        <translation>No Secret Service answered at start, so Dunmar's keys are kept in files on this computer, unencrypted</translation>
    </message>
    <message>
        <source>Ключа этого устройства нет в связке ключей. Новый счёт не заводится: облако ждёт, пока ключ найдётся</source>
        <translation>This device's key is not in the keychain. No new account is made: the cloud waits until the key is found</translation>
    </message>
    <message>
        <source>Ключа этого устройства нет в связке ключей — облако ждёт его</source>
        <translation>This device's key is not in the keychain; the cloud waits for it</translation>
    </message>
    <message>
        <source>не ушло в облако, повторю позже</source>
        <translation>did not reach the cloud, will retry later</translation>
    </message>
    <message>
        <source>Не позвонить — программа для звонков не открылась</source>
        <translation>Can&apos;t call — the calling program did not open</translation>
    </message>
    <message>
        <source>Не написать — программа для SMS не открылась</source>
        <translation>Can&apos;t text — the SMS program did not open</translation>
    </message>
    <message>
        <source>. Запись сохранена — разберу её, когда модель будет готова.</source>
        <translation>. The recording is saved — I&apos;ll analyse it once the model is ready.</translation>
    </message>
    <message>
        <source>Модель речи не скачана</source>
        <translation>The speech model is not downloaded</translation>
    </message>
    <message>
        <source>Модель речи не скачалась</source>
        <translation>The speech model did not download</translation>
    </message>
    <message>
        <source>Модель речи не скачалась: %1</source>
        <translation>The speech model did not download: %1</translation>
    </message>
    <message>
        <source>Скачать модель речи</source>
        <translation>Download the speech model</translation>
    </message>
    <message>
        <source>Скачать модель речи · %1</source>
        <translation>Download the speech model · %1</translation>
    </message>
    <message>
        <source>Скачать</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Скачается по Wi‑Fi</source>
        <translation>Will download over Wi‑Fi</translation>
    </message>
    <message>
        <source>Модели</source>
        <translation>Models</translation>
    </message>
    <message>
        <source>Речь</source>
        <translation>Speech</translation>
    </message>
    <message>
        <source>Русский, с пунктуацией · 0,6 ГБ</source>
        <translation>Russian, with punctuation · 0.6 GB</translation>
    </message>
    <message>
        <source>Не скачана</source>
        <translation>Not downloaded</translation>
    </message>
    <message>
        <source>Скачивается</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>На паузе</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>модель речи не скачана</source>
        <translation>speech model not downloaded</translation>
    </message>
    <message>
        <source>модель речи готова</source>
        <translation>speech model ready</translation>
    </message>
    <message>
        <source>модель речи скачивается · </source>
        <translation>speech model downloading · </translation>
    </message>
    <message>
        <source>модель речи на паузе · </source>
        <translation>speech model paused · </translation>
    </message>
    <message>
        <source>Распознавание речи</source>
        <translation>Speech recognition</translation>
    </message>
    <message>
        <source>Войдите на всех своих устройствах — данные станут общими</source>
        <translation>Sign in on all your devices to share your data</translation>
    </message>
    <message>
        <source>вход выполнен</source>
        <translation>signed in</translation>
    </message>
    <message>
        <source>имя сохранено</source>
        <translation>name saved</translation>
    </message>
    <message>
        <source>войти, чтобы сохранить</source>
        <translation>sign in to save</translation>
    </message>
    <message>
        <source>Выключено — каждое устройство само по себе</source>
        <translation>Off — each device on its own</translation>
    </message>
    <message>
        <source>Обновляю…</source>
        <translation>Updating…</translation>
    </message>
    <message>
        <source>Обновлено в %1 · задачи, проекты, планы, люди</source>
        <translation>Updated at %1 · tasks, projects, plans, people</translation>
    </message>
    <message>
        <source>Задачи, проекты, планы, люди и поручения</source>
        <translation>Tasks, projects, plans, people and assignments</translation>
    </message>
    <message>
        <source>Все устройства — одно целое</source>
        <translation>All devices as one</translation>
    </message>
    <message>
        <source>Нужен ключ шифрования</source>
        <translation>Encryption key needed</translation>
    </message>
    <message>
        <source>Данные в облаке зашифрованы ключом другого вашего устройства. Введите этот ключ вручную.</source>
        <translation>The data in the cloud is encrypted with the key of another of your devices. Enter that key by hand.</translation>
    </message>
    <message>
        <source>Сквозное шифрование</source>
        <translation>End-to-end encryption</translation>
    </message>
    <message>
        <source>Задачи, проекты, планы и люди шифруются на ваших устройствах. В облаке — только то, что прочитать нельзя, даже владельцу Дунмара.</source>
        <translation>Tasks, projects, plans and people are encrypted before they leave your devices. The cloud holds only what nobody can read, not even Dunmar's owner.</translation>
    </message>
    <message>
        <source>Скрыть ключ</source>
        <translation>Hide the key</translation>
    </message>
    <message>
        <source>Показать ключ</source>
        <translation>Show the key</translation>
    </message>
    <message>
        <source>Ввести ключ</source>
        <translation>Enter the key</translation>
    </message>
    <message>
        <source>Начать заново</source>
        <translation>Start over</translation>
    </message>
    <message>
        <source>Нужен, чтобы открыть ваши данные на другом устройстве. Никому не пересылайте — с ним можно прочитать ваши данные.</source>
        <translation>Needed to open your data on another device. Never send it to anyone — it opens your data.</translation>
    </message>
    <message>
        <source>Ключ с другого устройства</source>
        <translation>The key from another device</translation>
    </message>
    <message>
        <source>На другом устройстве: Настройки → «Сквозное шифрование» → «Показать ключ».</source>
        <translation>On the other device: Settings → “End-to-end encryption” → “Show the key”.</translation>
    </message>
    <message>
        <source>Начать заново?</source>
        <translation>Start over?</translation>
    </message>
    <message>
        <source>Если ключа нет ни на одном устройстве: данные этого устройства станут главными и зашифруются новым ключом. Прежние копии в облаке прочитать будет нельзя.</source>
        <translation>If no device has the key: this device's data becomes the main copy and is encrypted with a new key. Earlier copies in the cloud can no longer be read.</translation>
    </message>
    <message>
        <source>Лаванда, мята, небо и другие</source>
        <translation>Lavender, mint, sky and more</translation>
    </message>
    <message>
        <source>Быстрая реакция</source>
        <translation>Quick reaction</translation>
    </message>
    <message>
        <source>Двойной щелчок по сообщению</source>
        <translation>Double-click a message</translation>
    </message>
    <message>
        <source>Кто делает</source>
        <translation>Who does it</translation>
    </message>
    <message>
        <source>Поручено — статус в «Поручениях»</source>
        <translation>Assigned — status in “Assignments”</translation>
    </message>
    <message>
        <source>Отправить · поручить </source>
        <translation>Send · assign to </translation>
    </message>
    <message>
        <source>Отправлено: поручено </source>
        <translation>Sent: assigned to </translation>
    </message>
    <message>
        <source>Предыдущий месяц</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>Следующий месяц</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>Поручение %1</source>
        <translation>Assignment for %1</translation>
    </message>
    <message>
        <source>Записываю заметку</source>
        <translation>Recording a note</translation>
    </message>
    <message>
        <source>Записываю совещание</source>
        <translation>Recording a meeting</translation>
    </message>
    <message>
        <source>Поручения (%1):
</source>
        <translation>Assignments (%1):
</translation>
    </message>
    <message>
        <source>Проекты:
</source>
        <translation>Projects:
</translation>
    </message>
    <message>
        <source>Люди (%1):
</source>
        <translation>People (%1):
</translation>
    </message>
    <message>
        <source>, общий</source>
        <translation>, shared</translation>
    </message>
    <message>
        <source>В проекте «%1», колонка «%2»</source>
        <translation>In the project &quot;%1&quot;, column &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 открыто, %2 готово</source>
        <translation>%1 open, %2 done</translation>
    </message>
    <message>
        <source>, срок %1</source>
        <translation>, due %1</translation>
    </message>
    <message>
        <source>Участник</source>
        <translation>Member</translation>
    </message>
    <message>
        <source>участник</source>
        <translation>member</translation>
    </message>
    <message>
        <source>Открыть карточку</source>
        <translation>Open the card</translation>
    </message>
    <message>
        <source>Общий</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Вся команда «%1»</source>
        <translation>The whole team “%1”</translation>
    </message>
    <message>
        <source>на перерыве до %1</source>
        <translation>on a break until %1</translation>
    </message>
    <message>
        <source>Личная переписка</source>
        <translation>Private conversation</translation>
    </message>
    <message>
        <source>печатает…</source>
        <translation>typing…</translation>
    </message>
    <message>
        <source>Напишите первым</source>
        <translation>Write first</translation>
    </message>
    <message>
        <source>Не зашифровано</source>
        <translation>Not encrypted</translation>
    </message>
    <message>
        <source>Показать всё равно</source>
        <translation>Show anyway</translation>
    </message>
    <message>
        <source>Ключ шифрования собеседника изменился. Возможно, он переустановил Дунмар — или кто-то пытается подменить ключ. Пока вы не сверите код, сообщения не уходят.</source>
        <translation>The other person's encryption key has changed. Perhaps they reinstalled Dunmar — or someone is trying to swap the key. Until you compare the code, messages are not sent.</translation>
    </message>
    <message>
        <source>Ключ шифрования изменился у: %1. Пока вы не сверите код, сообщения в эту переписку не уходят.</source>
        <translation>The encryption key has changed for: %1. Until you compare the code, messages to this conversation are not sent.</translation>
    </message>
    <message>
        <source>Сравните код с собеседником при встрече или по телефону: у него должен быть такой же.</source>
        <translation>Compare the code with the other person in person or by phone: theirs must be the same.</translation>
    </message>
    <message>
        <source>Сверить код</source>
        <translation>Compare code</translation>
    </message>
    <message>
        <source>Скрыть код</source>
        <translation>Hide code</translation>
    </message>
    <message>
        <source>Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло</source>
        <translation>The other person's encryption key has changed — compare the code, the message was not sent</translation>
    </message>
    <message>
        <source>Не получилось зашифровать — сообщение не ушло. Повторите</source>
        <translation>Could not encrypt — the message was not sent. Try again</translation>
    </message>
    <message>
        <source>Ответить</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Цитировать…</source>
        <translation>Quote…</translation>
    </message>
    <message>
        <source>Переслать</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Пожаловаться</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Закрыть меню</source>
        <translation>Close the menu</translation>
    </message>
    <message>
        <source>Действия</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Ответ: </source>
        <translation>Reply: </translation>
    </message>
    <message>
        <source>Цитата: </source>
        <translation>Quote: </translation>
    </message>
    <message>
        <source>Не отвечать</source>
        <translation>Cancel the reply</translation>
    </message>
    <message>
        <source>Переслано от %1</source>
        <translation>Forwarded from %1</translation>
    </message>
    <message>
        <source>Цитата</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Выделите фразу — она уйдёт цитатой в ответ.</source>
        <translation>Select a phrase: it goes into the reply as a quote.</translation>
    </message>
    <message>
        <source>Цитировать</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Цитировать всё</source>
        <translation>Quote everything</translation>
    </message>
    <message>
        <source>Текст сообщения</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Найдено · </source>
        <translation>Found · </translation>
    </message>
    <message>
        <source>Ничего не нашлось</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Переслано в «</source>
        <translation>Forwarded to «</translation>
    </message>
    <message>
        <source>Общий · </source>
        <translation>General · </translation>
    </message>
    <!-- the record and send controls of the chat composer -->
    <message>
        <source>Вверх — запись без пальца</source>
        <translation>Slide up to record hands-free</translation>
    </message>
    <message>
        <source>Влево — отмена</source>
        <translation>Slide left to cancel</translation>
    </message>
    <message>
        <source>Дописать</source>
        <translation>Record more</translation>
    </message>
    <message>
        <source>Отправить голосовое</source>
        <translation>Send the voice message</translation>
    </message>
    <message>
        <source>Кружок: держите, чтобы записать</source>
        <translation>Video circle: hold to record</translation>
    </message>
    <message>
        <source>Голосовое: держите, чтобы записать</source>
        <translation>Voice message: hold to record</translation>
    </message>
    <message>
        <source>Доступна новая версия Дунмара</source>
        <translation>A new version of Dunmar is available</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Обновление придёт через менеджер пакетов</source>
        <translation>The update will come through the package manager</translation>
    </message>
    <message>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Обращения из «Поддержки»</source>
        <translation>Requests from Support</translation>
    </message>
    <message>
        <source>Ждут ответа: %1</source>
        <translation>Waiting for an answer: %1</translation>
    </message>
    <message>
        <source>Поддержка Дунмара</source>
        <translation>Dunmar support</translation>
    </message>
    <message>
        <source>Новый ответ</source>
        <translation>New answer</translation>
    </message>
    <message>
        <source>Напишите — ответим здесь же</source>
        <translation>Write to us — we answer right here</translation>
    </message>
    <message>
        <source>Начать переписку?</source>
        <translation>Start a conversation?</translation>
    </message>
    <message>
        <source>Тот, кто прислал ссылку, сможет писать вам и звонить в Дунмаре.</source>
        <translation>Whoever sent the link will be able to message and call you in Dunmar.</translation>
    </message>
    <message>
        <source>Приглашение не открылось</source>
        <translation>The invitation did not open</translation>
    </message>
    <message>
        <source>Помощник Дунмара начнёт слушать микрофон по ссылке из другого приложения.</source>
        <translation>Dunmar's helper will start listening to the microphone because of a link from another app.</translation>
    </message>
    <message>
        <source>У собеседника ещё нет ключа шифрования</source>
        <translation>The other person has no encryption key yet</translation>
    </message>
    <message>
        <source>Не у всех участников есть ключ шифрования</source>
        <translation>Not every member has an encryption key</translation>
    </message>
    <message>
        <source>Собеседник ещё не запускал Дунмар с шифрованием переписки или пользуется версией без него.</source>
        <translation>The other person has not yet started a Dunmar with encrypted chats, or uses a version without it.</translation>
    </message>
    <message>
        <source>Кто-то из участников ещё не запускал Дунмар с шифрованием переписки или пользуется версией без него.</source>
        <translation>Someone in the conversation has not yet started a Dunmar with encrypted chats, or uses a version without it.</translation>
    </message>
    <message>
        <source>Сообщение может подождать ключа и уйти зашифрованным.</source>
        <translation>The message can wait for the key and go encrypted.</translation>
    </message>
    <message>
        <source>Без шифрования его сможет прочитать и сервер, и до перезапуска приложения в этой переписке больше не спросим.</source>
        <translation>Without encryption the server can read it too, and we will not ask again in this conversation until the app restarts.</translation>
    </message>
    <message>
        <source>Отправить, когда появится ключ</source>
        <translation>Send when the key arrives</translation>
    </message>
    <message>
        <source>Отправить без шифрования</source>
        <translation>Send without encryption</translation>
    </message>
    <message>
        <source>Ждёт ключа шифрования</source>
        <translation>Waiting for the encryption key</translation>
    </message>
    <message>
        <source>Ждут ключа шифрования: %1</source>
        <translation>Waiting for the encryption key: %1</translation>
    </message>
    <message>
        <source>Вернуть в поле</source>
        <translation>Back to the field</translation>
    </message>
    <message>
        <source>У собеседника ещё нет ключа шифрования — откройте переписку, чтобы решить, как отправить</source>
        <translation>The other person has no encryption key yet — open the conversation to choose how to send</translation>
    </message>
    <message>
        <source>Сообщение удалено</source>
        <translation>Message deleted</translation>
    </message>
    <message>
        <source>Показать полностью</source>
        <translation>Show in full</translation>
    </message>
    <message>
        <source>Команда без названия.</source>
        <translation>A team without a name.</translation>
    </message>
    <message>
        <source>Команда «%1».</source>
        <translation>The team “%1”.</translation>
    </message>
    <message>
        <source>Приглашает %1.</source>
        <translation>Invited by %1.</translation>
    </message>
    <message>
        <source>Приглашение в команду не открылось</source>
        <translation>The team invitation did not open</translation>
    </message>
    <message>
        <source>Проект без названия.</source>
        <translation>A project without a name.</translation>
    </message>
    <message>
        <source>Проект «%1».</source>
        <translation>The project “%1”.</translation>
    </message>
    <message>
        <source>«%1».</source>
        <translation>“%1”.</translation>
    </message>
    <message>
        <source>Отправитель: %1.</source>
        <translation>Sender: %1.</translation>
    </message>
</context>
</TS>
