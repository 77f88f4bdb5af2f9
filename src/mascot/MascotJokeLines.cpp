// The writer's built-in lists. Each text is looked up in the translation
// table by its Russian form once, when its list is first used.
#include "mascot/MascotJokeWriter.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QRandomGenerator>

#include <initializer_list>
#include <utility>

namespace dunmar {

namespace {

QStringList builtInTexts(std::initializer_list<const char *> russian)
{
    QStringList out;
    out.reserve(qsizetype(russian.size()));
    for (const char *text : russian)
        out << uiText(text);
    return out;
}

// The speakers alternate, starting with `first`.
MascotJokeWriter::Dialogue builtInDialogue(int first, int guest, std::initializer_list<const char *> lines)
{
    MascotJokeWriter::Dialogue out;
    int speaker = first;
    for (const char *text : lines) {
        out << MascotJokeWriter::DialogueLine{speaker, uiText(text)};
        speaker = speaker == 0 ? guest : 0;
    }
    return out;
}

QString anyLineOf(const QStringList &lines)
{
    return lines.value(int(QRandomGenerator::system()->bounded(int(lines.size()))));
}

} // namespace

QStringList MascotJokeWriter::soloLines()
{
    static const QStringList lines = builtInTexts({
        "Кофе — это не напиток. Это план на день в жидком виде",
        "Дедлайн — это когда задача вдруг становится очень важной",
        "Я не ленюсь. Я экономлю заряд",
        "Пятница — это когда даже задачи хотят домой",
        "Мой любимый тип задач — сделанные",
        "Список дел не кончается. Зато с ним никогда не скучно",
        "Я бы помог с задачей, но у меня лапки",
        "Совещание, которое могло быть письмом, уже идёт",
        "Если задачу отложить дважды, она становится традицией",
        "Я считаю галочки. Пока выигрываете вы",
        "Самое быстрое в офисе — слух о пицце",
        "Перерыв — это тоже работа. Над собой",
        "Я пробовал многозадачность. Теперь у меня две недоделанные задачи",
        "Вторник — это понедельник, который уже освоился",
        "Мой план на сегодня: быть полезным и не мешать",
        "Календарь говорит, что вы заняты. Я говорю, что вы молодец",
        "Задача на пять минут — самая длинная задача на свете",
        "Я не отвлекаю. Я напоминаю, что вы человек",
        "Чистый стол — признак того, что всё лежит в ящике",
        "Сделали дело — отметьте галочку. Галочке приятно",
        "Почта сама себя не прочитает. Я проверял",
        "Хорошая новость: до выходных ближе, чем вчера",
        "Я бы выпил кофе, но я нарисованный",
        "Срочное и важное — не одно и то же. Но приходят они вместе",
        "Большую задачу едят по кусочку. Можно с чаем",
        "Если ничего не работает — перезагрузитесь перерывом",
        "Говорят, роботы заменят людей. Я пока заменяю только скуку",
        "Задачи любят, когда их делают. Проверено на мне",
        "Сегодня отличный день, чтобы закрыть хотя бы одну вкладку",
        "Утро вечера мудренее. А обед — мудрее всех",
        "Я не тороплю. Я просто выразительно смотрю на часы",
        "Пять минут отдыха — и мир снова решаемый",
        "Продуктивность — это когда кофе и задачи кончаются одновременно",
        "Я записываю все ваши победы. Список растёт",
        "Лучший будильник — обед по расписанию",
        "Напоминать — моя работа. Делать — ваша. Отличная команда",
    });
    return lines;
}

QStringList MascotJokeWriter::nightSoloLines()
{
    static const QStringList lines = builtInTexts({
        "Уже ночь. Самая важная задача сейчас — подушка",
        "Я уже в колпаке. Ваша очередь",
        "Задачи не убегут. А сон — убегает",
        "Даже дедлайны ночью спят",
        "Идите отдыхать, герой, мир без вас подождёт до утра",
        "Утром всё решается быстрее. Проверено",
        "Ночью задачи кажутся больше, чем они есть",
        "Звёзды уже вышли. А вы всё ещё тут",
        "Одеяло скучает. Я слышу",
        "Завтра вы скажете себе спасибо за сон",
        "Погасите экран, поберегите глаза",
        "Ночная смена отменяется. Приказ маскота",
        "Я зеваю. Это заразно, кстати",
        "Сон — лучшая кнопка «обновить»",
        "Спокойной ночи. Задачи я посторожу",
    });
    return lines;
}

QStringList MascotJokeWriter::nightMessagesLines()
{
    static const QStringList lines = builtInTexts({
        "Эй, вы чего? Ночь же — кому вы собрались писать?",
        "Все спят. И вам пора",
        "Напишете утром — так даже вежливее",
        "Ночные сообщения всё равно прочитают утром. Спать!",
        "Тсс… я тут сплю. И вам советую",
    });
    return lines;
}

QStringList MascotJokeWriter::nightAssistantLines()
{
    static const QStringList lines = builtInTexts({
        "Спросите утром? Я уже сонный…",
        "Давайте быстренько — и по кроватям",
        "Ночью я соображаю хуже. Вы, кстати, тоже",
        "Один вопрос — и спать. Договорились?",
    });
    return lines;
}

QStringList MascotJokeWriter::nightBobLines()
{
    static const QStringList lines = builtInTexts({
        "Сводка на ночь: спать. Это всё",
        "Даже Боб в это время спит. А Боб — самый умный",
        "Завтрашний день я посчитаю утром. Идите отдыхать",
        "Лучшая сводка ночью — восемь часов сна",
    });
    return lines;
}

QStringList MascotJokeWriter::remarkEmptyLines()
{
    static const QStringList lines = builtInTexts({
        "Пусто… Пригласите кого-нибудь!",
        "Тут тихо. Даже слишком",
        "Мне скучно печатать в пустоту",
    });
    return lines;
}

QStringList MascotJokeWriter::remarkManyLines()
{
    static const QStringList lines = builtInTexts({
        "Сколько диалогов! Нас любят",
        "Да вы душа компании",
        "Все ждут вас",
    });
    return lines;
}

QStringList MascotJokeWriter::unreadLines(int count)
{
    return {uiText("Вам написали! Ответьте"),
            uiText("%lld непрочитанных. Ждут!").replace(QStringLiteral("%lld"), QString::number(count)),
            uiText("Ответьте людям, а?")};
}

QList<MascotJokeWriter::Dialogue> MascotJokeWriter::friendsDialogues()
{
    const int g = guestOf(Kind::friends);
    static const QList<Dialogue> dialogues{
        builtInDialogue(g, g, {"Пс! Нажми на мой ноутбук", "Зачем?", "Там сюрприз. Наверное"}),
        builtInDialogue(0, g, {"Он знает, что ноутбук нажимается?", "Тсс! Это секрет", "Уже нет"}),
        builtInDialogue(g, g, {"Я спрятал его задачи в архив", "Он же их найдёт", "Пусть сначала поищет"}),
        builtInDialogue(0, g, {"Скажем ему, что сегодня суббота?", "Он проверит календарь", "А он не подключён!", "Коварно"}),
        builtInDialogue(g, g, {"Оставил тебе кофе на клавиатуре", "На клавиатуре?!", "Зато горячий"}),
        builtInDialogue(0, g, {"С кем ты всё переписываешься?", "С его календарём", "И что он пишет?", "Что все заняты"}),
        builtInDialogue(g, g, {"Он на нас смотрит", "Делай вид, что работаешь", "Я всегда так делаю"}),
        builtInDialogue(g, g, {"Научу его закрывать мне ноутбук?", "Он и так закрывает. В шесть", "Тогда научу открывать"}),
        builtInDialogue(0, g, {"Он опять без сообщений", "Напишем ему сами?", "А что напишем?", "«Привет, ты молодец»"}),
        builtInDialogue(g, g, {"Смотри, он опять открыл двадцать вкладок", "Двадцать одну", "Считать — тоже работа"}),
        builtInDialogue(g, g, {"Эй, он опять игнорирует наши сообщения!", "Может, он работает?", "Подозрительно"}),
    };
    return dialogues;
}

QList<MascotJokeWriter::Dialogue> MascotJokeWriter::bobDialogues()
{
    const int g = guestOf(Kind::bob);
    static const QList<Dialogue> dialogues{
        builtInDialogue(g, g, {"Привет. Я Zer Ero. Самый умный в этом Дунмаре", "Бо…", "Боб!", "Бо-о-об", "Вот. Учись"}),
        builtInDialogue(g, g, {"Я посчитал ваш день. Он получится отличным", "А если нет?", "Тогда я пересчитаю"}),
        builtInDialogue(0, g, {"Боб, а ты правда самый умный?", "Проверь меня", "Сколько будет дважды два?",
                        "Зависит от дедлайна", "Да, самый умный"}),
        builtInDialogue(g, g, {"Сводка готова. Можно хлопать", "Хлоп", "Громче", "Хлоп-хлоп!"}),
        builtInDialogue(g, g, {"Кто не прочитал сводку — тот не Боб", "Я не Боб", "Вот и читай"}),
        builtInDialogue(0, g, {"Боб, скажи что-нибудь умное", "Отдых повышает продуктивность", "Это правда умно", "Я знаю"}),
        builtInDialogue(g, g, {"Сегодня сводка дня просто блестящая!", "Ты её сам написал?", "Кто же ещё", "Скромненько"}),
        builtInDialogue(g, g, {"Я обработал все задачи с такой скоростью!", "И что там?", "Их много", "Спасибо, Боб"}),
    };
    return dialogues;
}

QStringList MascotJokeWriter::afterHoursLines(const QString &time)
{
    return afterHoursLines(time, appLanguageIsEnglish());
}

QStringList MascotJokeWriter::afterHoursLines(const QString &time, bool english)
{
    if (english)
        return {QStringLiteral("We clocked off at %1. Call it a day?").arg(time),
                QStringLiteral("Officially we finished at %1. Unofficially — also yes").arg(time),
                QStringLiteral("Fun fact: tasks get heavier after %1. Shall we wrap up?").arg(time)};
    return {QStringLiteral("Рабочий день кончился в %1 — может, на сегодня всё?").arg(time),
            QStringLiteral("В %1 мы официально закончили. Неофициально — тоже пора").arg(time),
            QStringLiteral("После %1 задачи становятся тяжелее. Научный факт. Закругляемся?").arg(time)};
}

QStringList MascotJokeWriter::listenMorningLines()
{
    static const QStringList lines = builtInTexts({"Доброе утро! Слушаю", "Утро! Что делаем?"});
    return lines;
}

QStringList MascotJokeWriter::listenNightLines()
{
    static const QStringList lines = builtInTexts({"Ночью работаем? Ну ладно, слушаю", "Тсс… говорите тихо, все спят"});
    return lines;
}

QStringList MascotJokeWriter::listenDayLines()
{
    static const QStringList lines =
        builtInTexts({"Слушаю!", "Я тут. Говорите", "Что сделать?", "На связи!", "Слушаю внимательно"});
    return lines;
}

QString MascotJokeWriter::listenLunchLine()
{
    static const QString line = uiText("Слушаю. И да, кофе-брейк никто не отменял");
    return line;
}

QString MascotJokeWriter::listeningLine(bool night, int hour)
{
    if (night)
        return anyLineOf(listenNightLines());
    if (hour <= 10)
        return anyLineOf(listenMorningLines());
    if (hour >= 12 && hour <= 14 && QRandomGenerator::system()->bounded(3) == 0)
        return listenLunchLine();
    return anyLineOf(listenDayLines());
}

} // namespace dunmar
