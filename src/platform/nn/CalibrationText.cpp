#include "platform/nn/CalibrationText.h"

namespace dunmar::nn {

const std::string &calibrationText()
{
    // Russian and English in turns, so that a cut at any length keeps both.
    static const std::string text =
        "В понедельник утром отдел собрался обсудить, почему новая версия сайта вышла на две недели позже "
        "обещанного. Главный инженер объяснил, что хостинг менял тарифы, а тестировщики нашли ошибку в оплате "
        "картой. Решили так: до среды Светлана пишет письмо клиентам с извинениями, Дмитрий переносит базу на "
        "новый сервер, а в четверг все вместе проверяют, как работает корзина.\n"
        "On Tuesday the design team met to look at the new onboarding screens. Nobody liked the third one: it "
        "asked for a phone number before the user had seen anything useful. Kate will redraw it by Thursday, and "
        "Tom will measure how many people leave at that step today, so that the change can be judged later.\n"
        "Погода в горах меняется быстро. Утром светило солнце, к обеду пошёл мокрый снег, а вечером дорогу к "
        "перевалу закрыли. Мы вернулись в посёлок, выпили горячего чая и договорились выйти завтра в шесть "
        "часов, если прогноз не обманет. Сколько стоит день задержки, никто считать не стал.\n"
        "The library on the corner opens at nine and closes at eight, except on Sundays. It has a quiet reading "
        "room upstairs, a shelf of local history and a printer that works about half of the time. Last spring "
        "the city cut its budget by twelve percent, and the evening classes for adults were the first to go.\n"
        "Бухгалтерия просит до двадцать пятого числа сдать все чеки за командировки. Если чек потерян, нужна "
        "служебная записка с суммой, датой и причиной. Счета от поставщиков, пришедшие после закрытия месяца, "
        "пойдут в следующий квартал, поэтому лучше напомнить о них заранее.\n"
        "Please remember that the office will be closed on Monday for the holiday. If you need to reach someone "
        "urgently, call the number on the front door. The heating will be checked on Tuesday morning, so the "
        "meeting rooms on the second floor will not be available before noon.\n"
        "Вчерашний созвон с партнёрами из Казани затянулся на полтора часа. Они готовы подписать договор, "
        "но хотят скидку пятнадцать процентов и оплату в три этапа. Игорь считает, что десять процентов — "
        "предел; окончательное решение примет директор после того, как увидит расчёты.\n"
        "A good plan names who does what and by when. It says what done looks like, what might go wrong, and "
        "who decides when two goals pull in different directions. Most plans fail not because the work is hard, "
        "but because nobody wrote down the second step.\n";
    return text;
}

} // namespace dunmar::nn
