#include "LessonTexts.h"

#include "kit/UiText.h"
#include "platform/Graphemes.h"

namespace dunmar::lessonTexts {

namespace {

QString step(int number, const Keys &keys)
{
    return uiText("Шаг %1 из %2 · ").arg(number).arg(keys.total);
}

} // namespace

QString stepMood(HelperLesson lesson)
{
    switch (lesson) {
    case HelperLesson::Intro: return QStringLiteral("surprised");
    case HelperLesson::SpeakTalk:
    case HelperLesson::SpeakTap: return QStringLiteral("listening");
    case HelperLesson::Write:
    case HelperLesson::Drag: return QStringLiteral("wink");
    case HelperLesson::Shot: return QStringLiteral("happy");
    case HelperLesson::Record: return QStringLiteral("recording");
    case HelperLesson::Talk:
    case HelperLesson::Tap: break;
    }
    return QStringLiteral("idle");
}

QString stepReply(HelperLesson lesson, const Keys &keys)
{
    switch (lesson) {
    case HelperLesson::Intro:
        return uiText("Стоп-стоп! Сначала я вас обучу — пара минут. Всё понарошку: ничего не запишу и не поставлю. "
                      "Пропустить — дважды %1")
            .arg(keys.call);
    case HelperLesson::Talk:
        return step(1, keys)
            + uiText("Зажмите %1 и скажите что-нибудь, например «напомни завтра в 10 позвонить маме». Отпустите — когда договорите")
                  .arg(keys.talk);
    case HelperLesson::SpeakTalk:
        return uiText("Держите и говорите…");
    case HelperLesson::Tap:
        return step(2, keys) + uiText("Можно и мышкой: нажмите на меня один раз — я слушаю. Договорите — нажмите ещё раз");
    case HelperLesson::SpeakTap:
        return uiText("Говорите! Договорите — нажмите на меня ещё раз");
    case HelperLesson::Write:
        return step(3, keys) + uiText("А можно писать — что угодно, как в чат. Нажмите ✎ внизу, напишите и нажмите Enter");
    case HelperLesson::Shot:
        return step(4, keys)
            + uiText("Скриншоты сразу попадают ко мне на полку — кнопка с картинкой внизу. Сделайте скриншот клавишей PrtSc — "
                     "увидите. Их можно тащить в любое приложение, ✕ — убрать с полки. Не хочется — нажмите на меня, "
                     "пойдём дальше");
    case HelperLesson::Record:
        return recordFrame(keys, 0);
    case HelperLesson::Drag:
        return step(6, keys)
            + uiText("Последнее: перетащите меня, куда вам удобно, — схватите и тяните. Дважды %1 — показать или спрятать, "
                     "«?» — обучение снова")
                  .arg(keys.call);
    }
    return {};
}

QString recordFrame(const Keys &keys, int second)
{
    return step(5, keys)
        + uiText("Скажете «сделай заметку» — пойдёт запись: красный огонёк и время. Закончить — нажмите на меня или "
                 "дважды %1; ✕ — не сохранять")
              .arg(keys.call)
        + QStringLiteral("\n0:0%1").arg(second);
}

QString recordThinking(const Keys &keys)
{
    return step(5, keys) + uiText("Потом разбираю — по контуру бежит огонёк. Это я думаю, честно");
}

QString recordDone(const Keys &keys)
{
    return step(5, keys) + uiText("И готово — галочка, а под ответом кнопки: добавить задачи или проверить в Дунмаре");
}

QString quoted(const QString &text)
{
    constexpr qsizetype most = 60;
    if (graphemeCount(text) <= most)
        return text;
    return leftGraphemes(text, most) + QStringLiteral("…");
}

QStringList praiseLines(HelperLesson lesson, const QString &text)
{
    const QString q = quoted(text);
    if (lesson == HelperLesson::SpeakTalk)
        return {uiText("Ого, чётко! «%1» — понял с первого раза").arg(q),
                uiText("«%1» — есть! Голос у вас прямо для радио").arg(q),
                uiText("Слышу отлично: «%1». Вот так и будем работать").arg(q)};
    if (lesson == HelperLesson::SpeakTap)
        return {uiText("И мышкой получилось: «%1». Вы быстро учитесь!").arg(q),
                uiText("«%1» — принято. Скоро будете управлять мной не глядя").arg(q),
                uiText("Готово: «%1». Кажется, мы сработаемся").arg(q)};
    return {uiText("Пишете быстрее, чем я думаю: «%1»").arg(q),
            uiText("«%1» — прочитал. Удобно, когда рядом все спят или идёт созвон").arg(q),
            uiText("Ага, «%1». Буквы я тоже люблю").arg(q)};
}

QStringList draggedLines()
{
    return {uiText("Отличное место! Я тут обживусь"), uiText("О, тут вид получше. Спасибо!"),
            uiText("Переехал! Новоселье отметим кофе")};
}

QString nothingHeard() { return uiText("Ничего не расслышал — давайте ещё раз"); }

QString shotTaken() { return uiText("Вот он, уже на полке! Тащите его в чат, письмо или документ — куда угодно"); }

QString shotSkipped() { return uiText("Ладно, скриншоты потом. Но полка вас ждёт"); }

QString finished(const Keys &keys)
{
    return uiText("Всё, вы готовы! Держите %1 и говорите — я рядом").arg(keys.talk);
}

} // namespace dunmar::lessonTexts
