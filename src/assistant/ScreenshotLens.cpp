#include "assistant/ScreenshotLens.h"

#include "kit/Formatters.h"
#include "meetings/Prompts.h"

namespace dunmar {

ScreenshotLens::ScreenshotLens(TextModel &base, std::function<bool()> english)
    : m_base(base), m_english(english ? std::move(english) : std::function<bool()>(appLanguageIsEnglish))
{
}

QString ScreenshotLens::namesRule(bool english)
{
    if (english)
        return QStringLiteral("Names and people: keep every name exactly as it is written. Do not guess anyone's gender: do not write \"he\" or \"she\" unless the text itself says so — repeat the name or use a neutral phrasing. Keep who does what exactly as in the text: do not swap who asks and who does, and do not merge separate messages into one claim the text doesn't make. If a message is unclear, quote its words rather than reinterpret them.");
    return QStringLiteral("Имена и люди: пиши имя ровно в той форме, в какой оно на картинке, или в форме, в которой уверен. Русские имена в косвенных падежах обманчивы: «Влада» в «Влада надо предупредить» — это Влад (мужчина) в винительном падеже, а не женское имя Влада; поэтому пиши «Предупредить Влада», а не «Владу». Пол не угадывай: не пиши «он», «она», «ему», «ей», если в тексте этого нет; глаголы бери в той форме, что в тексте («чтобы … ставил»), или строй фразу без рода — повтори имя или используй инфинитив. Кто что делает — строго как в тексте: не меняй местами, кто просит и кто делает, не склеивай отдельные сообщения в утверждение, которого в тексте нет. Если сообщение неясно — передай его словами из текста, а не своим толкованием.");
}

QString ScreenshotLens::pictureInstructions(bool english)
{
    if (english)
        return QStringLiteral("Important: this is not speech. It is text recognized from an image — a screenshot of a chat, an email, a document, notes or a photo of a whiteboard. Lines go top to bottom as on the image; recognition may have got some letters wrong. Message timestamps and send dates, names in a chat header, buttons, menus and other interface labels are neither tasks nor deadlines. Tasks are everything that needs doing: requests and assignments, promises, agreements, list items — and problems and complaints too: \"the site is really slow\" becomes the task \"Find out why the site is slow\", \"the payment didn't go through\" becomes \"Check the payment\". Go through every message and miss none; one message can hold several tasks. Put a deadline into when only if it is written next to that task. summary — 1–3 sentences about what the image shows, without \"the speaker\", only what is actually written." "\n") + namesRule(true);
    return QStringLiteral("Важно: на самом деле это не речь, а текст, распознанный с картинки — скриншота переписки, письма, документа, заметок или фото доски. Строки идут сверху вниз, как на картинке; распознавание могло ошибиться в отдельных буквах. Время и даты отправки сообщений, имена в шапке чата, кнопки, меню и прочие надписи интерфейса — не дела и не сроки. Дела — всё, что нужно сделать: просьбы и поручения, обещания, договорённости, пункты списков — и проблемы и жалобы тоже: «что-то сайт тормозит жёстко» — задача «Разобраться, почему тормозит сайт», «оплата не прошла» — «Проверить оплату». Пройди каждое сообщение и не пропусти ни одного; в одном сообщении может быть несколько дел. Срок в when — только если он написан рядом с этим делом. summary — 1–3 предложения о том, что на картинке, без «говорящего», только то, что там действительно написано." "\n") + namesRule(false);
}

QString ScreenshotLens::lensed(const QString &system, bool english)
{
    // The piece prompt carries the day, so only its opening is compared.
    const QString pieceOpening = dictationPrompt(QString(), english).left(20);
    if (system.startsWith(pieceOpening))
        return system + QStringLiteral("\n\n") + pictureInstructions(english);
    if (system == noteMergePrompt(english))
        return system + QStringLiteral("\n\n") + namesRule(english);
    return system;
}

QCoro::Task<std::optional<QString>> ScreenshotLens::complete(QString system, QString user, qint64 maxTokens,
                                                             float temperature)
{
    const QString sent = lensed(system, m_english());
    auto answer = m_base.complete(sent, std::move(user), maxTokens, temperature);
    co_return co_await std::move(answer);
}

} // namespace dunmar
