#include "assistant/AppHelp.h"

#include "kit/Formatters.h"
#include "assistant/PhraseTools.h"
#include "assistant/Search.h"
#include "assistant/VoiceCommand.h"

namespace dunmar::AppHelp {

namespace {
QString s(const char *text) { return QString::fromUtf8(text); }
} // namespace

const QList<Entry> &entries()
{
    static const QList<Entry> table = {
        {s("записать запись записывать совещание совещания планёрку планерку встречу разговор диктофон"),
         s("Совещание: скажите помощнику «Запиши совещание» или нажмите «Записать совещание» в «Планах». Дунмар различит голоса и соберёт план по этапам; с Дунмар Лайт это работает и без сети."),
         s("record recording meeting meetings standup conversation dictaphone"),
         s("Meetings: say \"Record a meeting\" to the assistant or click \"Record a meeting\" in Plans. Dunmar tells voices apart and builds a step-by-step plan; with Dunmar Lite this works offline.")},
        {s("заметку заметка заметки надиктовать голосовую мысли"),
         s("Заметка: «Сделай заметку» помощнику или кнопка «Заметка» под микрофоном. Дунмар расшифрует речь, напишет выжимку и вынет задачи со сроками."),
         s("note notes voice dictate thoughts memo"),
         s("Notes: say \"Take a note\" or click \"Note\" under the microphone. Dunmar transcribes it, writes a summary and pulls out tasks with deadlines.")},
        {s("напоминание напоминания напомнить напомни поставить"),
         s("Напоминания: скажите «Напомни в четверг в 12 сделать прививку собаке» — Дунмар поставит его в свои «Напоминания» и в календарь, без сети тоже. Список — во вкладке «Напоминания», закрепить и удалить — правой кнопкой по строке."),
         s("reminder reminders remind"),
         s("Reminders: say \"Remind me on Thursday at 12 to take the dog for a vaccination\" — Dunmar adds it to its Reminders and your calendar, offline too. The list is on the Reminders tab; right-click a row to pin or delete it.")},
        {s("задачу задачи задача дела список срок сроки закрепить удалить свайп"),
         s("Задачи — во вкладке «Задачи» по дням. Добавить: «Добавь задачу …» помощнику или поле вверху. Правой кнопкой по задаче — закрепить или удалить; щелчок — подробности и срок."),
         s("task tasks to-do todo list deadline pin delete swipe"),
         s("Tasks live on the Tasks tab, grouped by day. Add one with \"Add a task …\" or the field at the top. Right-click a task to pin or delete it; click for details and the deadline.")},
        {s("поручение поручения поручить поручил делегировать отправить человеку исполнителю"),
         s("Поручения: «Поручи Олегу подготовить отчёт к пятнице» или вкладка «Поручения». Человек получит ссылку или задача придёт ему прямо в Дунмар; в день срока Дунмар напомнит проверить."),
         s("assignment assignments assign delegate delegation"),
         s("Assignments: \"Tell Oleg to prepare the report by Friday\" or the Assignments tab. The person gets a link, or the task lands in their Dunmar; on the due day Dunmar reminds you to check.")},
        {s("встречу встреча назначить календарь календаре событие перенести отменить созвон"),
         s("Встречи: «Назначь встречу с Романом в четверг в 15» — Дунмар создаст событие в календаре; «Отмени встречу с Романом» — отменит. Встреча — только для созвонов и встреч с людьми, остальное со временем — напоминание."),
         s("meeting schedule calendar event reschedule cancel call"),
         s("Meetings: \"Schedule a meeting with Roman on Thursday at 3pm\" creates a calendar event; \"Cancel the meeting with Roman\" removes it. Only meetings and calls with people go to the calendar; other timed to-dos become reminders.")},
        {s("сообщения сообщение чат переписка переписку написать написал"),
         s("Сообщения — вкладка «Сообщения»: переписка с людьми, у кого есть Дунмар, и чат команды. Нужен вход и интернет; личные переписки шифруются."),
         s("messages message chat chats write"),
         s("Messages — the Messages tab: chats with people who use Dunmar and the team chat. Needs sign-in and internet; direct chats are encrypted.")},
        {s("звонок звонки позвонить видеозвонок вызов"),
         s("Звонки — из переписки или карточки человека: кнопка трубки. Звонок можно записать и разобрать как совещание. Звонкам нужен интернет."),
         s("call calls video phone ring"),
         s("Calls — from a chat or a person's card: the phone button. A call can be recorded and turned into a plan like a meeting. Calls need internet.")},
        {s("лайт lite модель модели компьютере скачать офлайн оффлайн"),
         s("Дунмар Лайт — модель прямо на этом компьютере: заметки, планы совещаний и вопросы без интернета. Скачать — Настройки → Дунмар Лайт."),
         s("lite model download offline on-device phone"),
         s("Dunmar Lite is a model right on this computer: notes, meeting plans and questions with no internet. Download it in Settings → Dunmar Lite.")},
        {s("свою свой модель ключ yandexgpt chatgpt claude api"),
         s("Своя модель — Настройки → Своя модель: ключ YandexGPT, ChatGPT, Claude или совместимой модели. Разбор пойдёт через неё."),
         s("own model key api chatgpt claude yandexgpt"),
         s("Your own model — Settings → Your own model: a YandexGPT, ChatGPT, Claude or compatible API key. Processing then goes through it.")},
        {s("синхронизация синхронизировать устройства устройствах mac мак айфон перенести облако"),
         s("Задачи, проекты, планы и люди синхронизируются между вашими устройствами через облако Дунмара после входа. Без сети изменения подождут и уйдут, когда сеть появится."),
         s("sync synchronize devices mac iphone transfer cloud"),
         s("Tasks, projects, plans and people sync across your devices via the Dunmar cloud once you sign in. Offline changes wait and go out when you're back online.")},
        {s("приватность конфиденциальность данные безопасность хранится хранятся шифрование слушает"),
         s("Микрофон слушает только во время записи. Досье людей и записи хранятся на устройстве; с Дунмар Лайт разбор вообще не уходит в сеть. Личные переписки шифруются."),
         s("privacy private data security stored encryption listening"),
         s("The microphone listens only while recording. People and recordings are stored on the device; with Dunmar Lite nothing leaves this computer. Direct chats are encrypted.")},
        {s("проект проекты доска доски карточку карточки общий"),
         s("Проекты — в «Задачах», переключатель «Проекты»: доски с колонками и карточками. «Добавь в проект Сайт карточку …» — голосом. Проект можно сделать общим — до 20 человек."),
         s("project projects board boards card cards shared"),
         s("Projects — in Tasks, the Projects switch: boards with columns and cards. Say \"Add a card … to the Site project\". A project can be shared with up to 20 people.")},
        {s("знакомства знакомство люди досье контакты человека"),
         s("Люди — в «Поручениях», раздел «Знакомства»: досье с заметками, встречами и поручениями. Люди из встреч и поручений попадают туда сами."),
         s("people contacts contact dossier person"),
         s("People — in Assignments, the Contacts section: a dossier with notes, meetings and assignments. People from meetings and assignments are added automatically.")},
        {s("скриншот скриншота скриншоты картинка картинки фото текст"),
         s("Задачи со скриншота: в «Задачах» — «Из скриншота», выберите скриншот переписки или фото доски. Текст читается на устройстве."),
         s("screenshot screenshots image picture photo text"),
         s("Tasks from a screenshot: in Tasks, choose \"From a screenshot\" and pick a chat screenshot or a photo of a whiteboard. Text is read on the device.")},
        {s("сводка сводку утро вечер уведомления уведомление"),
         s("Сводка дня — утром, днём или вечером, Настройки → Уведомления. Там же — напоминание за час до встречи."),
         s("brief summary morning evening notifications notification"),
         s("The daily brief comes in the morning, midday or evening — Settings → Notifications. An hour-before-meeting alert is there too.")},
        {s("компьютер компьютере компьютеру"),
         s("Мой компьютер — Настройки → Мой компьютер: задачи ИИ на вашем компьютере. Скажите «Компьютер, …» — Дунмар спросит и отправит."),
         s("computer desktop"),
         s("My computer — Settings → My computer: AI tasks on your own computer. Say \"Computer, …\" — Dunmar asks and sends it.")},
        {s("умеешь умеет команды команда помощник помощника микрофон голосом"),
         s("Помощник понимает: «Напомни…», «Назначь встречу…», «Добавь задачу…», «Поручи…», «Сделай заметку», «Запиши совещание», «Что у меня сегодня?», «Открой настройки». Без сети работают напоминания, встречи, задачи и поручения."),
         s("can commands command assistant microphone voice"),
         s("The assistant understands: \"Remind me…\", \"Schedule a meeting…\", \"Add a task…\", \"Tell Oleg to…\", \"Take a note\", \"Record a meeting\", \"What's on today?\", \"Open settings\". Offline, reminders, meetings, tasks and assignments still work.")},
        {s("интернет интернета сети сеть офлайн оффлайн самолёта самолета авиарежим"),
         s("Без сети работают: напоминания, встречи в календаре, задачи и поручения голосом, поиск людей, заметки и планы совещаний с Дунмар Лайт. Сообщения, звонки и облако ждут сеть."),
         s("internet offline network airplane connection"),
         s("Offline you still have: reminders, calendar meetings, tasks and assignments by voice, finding people, notes and meeting plans with Dunmar Lite. Messages, calls and the cloud wait for a connection.")},
        {s("маскот помощник вид капсула иконка иконку"),
         s("Вид помощника и иконку меняют в Настройках: «Помощник» и «Иконка». Строгий вид — без маскота."),
         s("mascot look style capsule icon"),
         s("Change the assistant's look and the app icon in Settings: Assistant and Icon. The strict look has no mascot.")},
    };
    return table;
}

bool isHowToQuestion(const QString &text)
{
    const QString t = phrase::trimSpaces(text.toLower());
    return phrase::test(t, "^(?:а\\s+|скажи,?\\s+|подскажи,?\\s+)?(?:как\\s+(?:мне\\s+|тут\\s+|здесь\\s+|в\\s+дунмаре\\s+)?(?:записать|записывать|поставить|добавить|сделать|поручить|назначить|удалить|закрепить|скачать|включить|выключить|подключить|позвонить|написать|отменить|перенести|синхрон\\w*|работает|работают|пользоваться|настроить|изменить|поменять|открыть|найти|создать|отправить|разобрать|вернуть)|где\\s+(?:найти|посмотреть|лежат|хранятся|настро\\w*|мои|у\\s+вас)|что\\s+такое|что\\s+(?:ты\\s+)?умеешь|что\\s+умеет|можно\\s+ли|работает\\s+ли|зачем\\s+нужн)")
           || phrase::test(t, "^(?:how\\s+(?:do|can|to|does)|where\\s+(?:is|are|do|can)|what\\s+is|what's\\s+(?:a|the)|what\\s+can|can\\s+i|is\\s+there|does\\s+\\w+\\s+work|do\\s+i\\s+need)\\b");
}

std::optional<QString> answer(const QString &text, bool force)
{
    if (!force && !isHowToQuestion(text))
        return std::nullopt;
    const bool english = appLanguageIsEnglish() || VoiceCommand::looksEnglish(text);
    const QStringList query = searchWords(text);
    if (query.isEmpty())
        return std::nullopt;
    const Entry *best = nullptr;
    int bestScore = 0;
    for (const Entry &entry : entries()) {
        const QStringList keys = searchWords(entry.keys + u' ' + entry.keysEn);
        int score = 0;
        for (const QString &q : query) {
            const QString stem = q.left(std::clamp<qsizetype>(q.size() - 1, 3, 5));
            for (const QString &k : keys) {
                if (k.startsWith(stem) || (k.size() > 3 && stem.startsWith(k))) {
                    ++score;
                    break;
                }
            }
        }
        if (score > bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return english ? best->answerEn : best->answer;
}

} // namespace dunmar::AppHelp
