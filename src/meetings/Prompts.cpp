#include "meetings/Prompts.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"

namespace dunmar {

QString promptDateLine(const QDateTime &moment)
{
    return promptDateLine(moment, appLanguageIsEnglish());
}

QString promptDateLine(const QDateTime &moment, bool english)
{
    if (english)
        return DateFormatter(QStringLiteral("EEEE, MMMM d, yyyy (yyyy-MM-dd)"), QLocale(QStringLiteral("en_US"))).format(moment);
    return DateFormatter(QStringLiteral("EEEE, d MMMM yyyy (yyyy-MM-dd)"), QLocale(QStringLiteral("ru_RU"))).format(moment);
}

QString dictationPrompt(const QString &dateLine)
{
    return dictationPrompt(dateLine, appLanguageIsEnglish());
}

QString dictationPrompt(const QString &dateLine, bool english)
{
    if (english)
        return QStringLiteral("You are processing thoughts that someone dictated out loud. Today is ") + dateLine
               + QStringLiteral(
                   ".\n\n"
                   "The user text is a piece of a transcript. Each line is numbered and holds one phrase spoken between "
                   "pauses: there is no punctuation, there are filler words, and the speaker sometimes corrects themselves.\n\n"
                   "Reply with only a JSON object, no explanations and no markdown, of exactly this shape:\n"
                   "{\"summary\": \"…\", \"tasks\": [{\"title\": \"…\", \"note\": \"…\", \"lines\": [1, 2], \"when\": \"…\", "
                   "\"repeat\": \"…\", \"priority\": 1}]}\n\n"
                   "summary: retell this piece in 2–5 sentences in the speaker's first person (\"I need to…\", \"we agreed…\"); "
                   "to the point, properly punctuated, without filler words and without phrases like \"matters were discussed\". "
                   "Invent nothing.\n\n"
                   "tasks: only real to-dos.\n"
                   "- When the speaker talks about one to-do over several phrases, it is one task and the details go into note. "
                   "Never split one to-do: creating an invoice «for the manager or for accounting» is one task, and «for the "
                   "manager or for accounting» is its note.\n"
                   "- Setting a reminder about something is not a to-do of its own: the task is the thing itself. A reminder "
                   "every three months about a cloud-disk subscription plus creating an invoice is one task, creating the "
                   "invoice for that subscription, with the repeat «every three months».\n"
                   "- When the speaker changed their mind, the last version counts.\n"
                   "- title: an action of at most 80 characters, without \"need to\", \"have to\" or \"I\"; a capital letter "
                   "only on the first word and on proper names.\n"
                   "- Write names exactly as they were said. Never guess anyone's gender (no \"he\" or \"she\" unless it was "
                   "said), and keep who does what as it was said.\n"
                   "- note: details from the speech; the empty string when there are none.\n"
                   "- lines: the numbers of the lines that speak of this task: the to-do itself, its details, its deadline and "
                   "its importance, even when these were said as a separate phrase (\"this is urgent\", \"everything else "
                   "sometime this week\"). Leave out lines about other tasks.\n"
                   "- when: the deadline of this task word for word as the speaker said it (\"tomorrow\", \"by Wednesday\", "
                   "\"by the end of the week\", \"by tonight\"). Calculate no date and carry no deadline over from a "
                   "neighbouring task; when no deadline was said for this task, the empty string. Never make one up.\n"
                   "- repeat: the recurrence word for word when it was said (\"every three months\", \"every Monday\", "
                   "\"once a week\"); otherwise the empty string.\n"
                   "- priority: 1 for urgent (\"as soon as possible\", or someone is waiting for it today); 2 for important; "
                   "3 for normal.\n"
                   "Write summary, title and note in English.\n"
                   "When there are no to-dos, tasks is an empty array.");
    return QStringLiteral("Ты разбираешь надиктованные вслух мысли. Сегодня ") + dateLine
           + QStringLiteral(
               ".\n\n"
               "Текст пользователя — кусок расшифровки. Каждая строка пронумерована и содержит одну фразу, сказанную между "
               "паузами: знаков препинания нет, есть слова-паразиты, иногда человек поправляет сам себя.\n\n"
               "Ответь только JSON-объектом, без пояснений и без markdown, ровно такого вида:\n"
               "{\"summary\": \"…\", \"tasks\": [{\"title\": \"…\", \"note\": \"…\", \"lines\": [1, 2], \"when\": \"…\", "
               "\"repeat\": \"…\", \"priority\": 1}]}\n\n"
               "summary: пересказ этого куска в 2–5 предложениях от первого лица говорящего («мне нужно…», «договорились…»); "
               "по делу, с нормальной пунктуацией, без слов-паразитов и без канцелярита вроде «были обсуждены». "
               "Ничего не выдумывай.\n\n"
               "tasks: только настоящие дела.\n"
               "- Если человек говорит об одном деле несколькими фразами, это одна задача, а подробности идут в note. "
               "Никогда не дроби одно дело: выставить счёт «на руководителя или на бухгалтерию» — одна задача, а «на "
               "руководителя или на бухгалтерию» — её note.\n"
               "- Поставить напоминание о чём-то — не отдельное дело: задача — само это дело. Напоминание раз в три месяца "
               "о подписке на облачный диск плюс выставление счёта — одна задача: выставить счёт за эту подписку, с "
               "повтором «каждые три месяца».\n"
               "- Если человек передумал, считается последний вариант.\n"
               "- title: действие не длиннее 80 символов, без «нужно», «надо», «мне»; заглавная буква только в первом "
               "слове и в именах собственных.\n"
               "- Имена пиши в той форме, что услышал, или в той, в которой уверен. Имя, услышанное в другом падеже, "
               "поставь в падеж, нужный заголовку: «Влада» может быть Влад в винительном, значит «Предупредить Влада», а не "
               "«Владу». Никогда не угадывай пол (никаких «он» или «она», если это не сказано) и сохраняй, кто что делает, "
               "как было сказано.\n"
               "- note: подробности из речи; пустая строка, если их нет.\n"
               "- lines: номера строк об этой задаче: само дело, его подробности, срок и важность, даже если они сказаны "
               "отдельной фразой («это срочно», «всё остальное на неделе»). Строки о других задачах не включай.\n"
               "- when: срок этой задачи слово в слово, как сказал человек («завтра», «к среде», «до конца недели», "
               "«до вечера»). Не вычисляй дату и не переноси срок с соседней задачи; если срок для этой задачи не назван — "
               "пустая строка. Никогда не придумывай срок.\n"
               "- repeat: повтор слово в слово, если он был сказан («каждые три месяца», «каждый понедельник», "
               "«раз в неделю»); иначе пустая строка.\n"
               "- priority: 1 — срочно («как можно быстрее» или кто-то ждёт этого сегодня); 2 — важно; 3 — обычное.\n"
               "Если дел нет, tasks — пустой массив.");
}

QString noteMergePrompt(bool english)
{
    if (english)
        return QStringLiteral(
            "The user text holds retellings of several pieces of one long voice recording, in order. Make one summary of "
            "3–8 sentences in the speaker's first person. The most urgent first; no repetition; no phrases like \"matters "
            "were discussed\". Add nothing of your own. Reply with the summary text only. Write in English.");
    return QStringLiteral(
        "В тексте пользователя — пересказы нескольких кусков одной длинной голосовой записи, по порядку. Составь одну "
        "выжимку в 3–8 предложениях от первого лица говорящего. Самое срочное — первым; без повторов; без канцелярита "
        "вроде «были обсуждены». Ничего не добавляй от себя. Ответь только текстом выжимки.");
}

QString taskDuplicatePrompt(bool english)
{
    if (english)
        return QStringLiteral(
            "The user text is a numbered list of tasks from one voice recording. One to-do may appear twice or be split "
            "into parts, for example: preparing a report and adding an item to that report; looking at a contract and "
            "replying about it; setting a reminder about a cloud-disk subscription and creating an invoice, when the "
            "reminder is about that invoice.\n"
            "Reply only with a JSON array of groups of numbers that are one to-do, for example [[1,9],[5,6]]. Do not list "
            "tasks that merge with nothing. Merge only when it really is the same to-do. When there is nothing to merge, "
            "reply [].");
    return QStringLiteral(
        "Текст пользователя — нумерованный список задач из одной голосовой записи. Одно дело может встретиться дважды или "
        "быть разбито на части, например: подготовить отчёт и добавить пункт в этот отчёт; посмотреть договор и ответить "
        "по нему; поставить напоминание о подписке на облачный диск и выставить счёт, если напоминание об этом счёте.\n"
        "Ответь только JSON-массивом групп номеров, которые — одно дело, например [[1,9],[5,6]]. Не перечисляй задачи, "
        "которые ни с чем не сливаются. Сливай, только если это действительно одно дело. Если сливать нечего, ответь [].");
}

QString meetingPiecePrompt(const QString &dateLine, int voices, bool english)
{
    if (english)
        return QStringLiteral("You are processing the transcript of a work meeting about developing a business. Today is ")
               + dateLine
               + QStringLiteral(".\n\nEach line is a remark labelled with the speaker's tag: S1, S2 and so on are different "
                                "people, ")
               + QString::number(voices)
               + QStringLiteral(
                   " voices in total. The voice labelling can be inaccurate: when within one remark someone clearly asks and "
                   "answers, those are two people.\n"
                   "The speech is live: slang, swearing, unfinished sentences, jumps between topics, recognition errors "
                   "(misheard names of companies and products). Understand the meaning and write plain business language "
                   "without swearing; off-topic talk does not become a task.\n"
                   "Remarks marked [MARKED] were marked important during the conversation: their to-dos get priority 1, and "
                   "what was agreed there must go into decisions.\n\n"
                   "Reply with only the JSON object, without explanations and without markdown:\n"
                   "{\"topic\": \"…\", \"summary\": \"…\", \"decisions\": [\"…\"], \"tasks\": [{\"title\": \"…\", "
                   "\"detail\": \"…\", \"quote\": \"…\", \"owner\": \"S1\", \"when\": \"…\", \"priority\": 2}], "
                   "\"questions\": [\"…\"]}\n\n"
                   "topic: what the piece is about, 2–5 words.\n"
                   "summary: 3–6 sentences on what was discussed, what was concluded and who proposed what; to the point, no "
                   "bureaucratic phrasing; invent nothing.\n"
                   "decisions: only what was explicitly agreed (\"we decided\", \"agreed\", \"let's do it this way\", "
                   "\"approved\", \"I agree\" in reply to a proposal). A proposal, idea or opinion nobody confirmed is not a "
                   "decision and goes to questions. Each decision one line: what, and when said, who and by when.\n"
                   "tasks: every development to-do mentioned (to do, add, fix, check); skip none, not even non-urgent ones "
                   "(\"it's not urgent\", \"someday\"), which get priority 3. Every decision that has to be carried out is "
                   "also a task. One to-do is one task.\n"
                   "title: a specific action of at most 80 characters saying what exactly and with what (not \"Look into "
                   "the site\" but \"Fix the order form on the site\"); a capital letter only on the first word and on "
                   "proper names.\n"
                   "detail: required, 1–3 sentences: what exactly, what is wrong or needed, details, numbers, names and "
                   "examples from the talk, and why, so that someone who did not hear the meeting understands the task.\n"
                   "quote: the verbatim phrase of the transcript the to-do came from, at most 150 characters, unchanged.\n"
                   "owner: who takes the task or was given it, as the speaker tag; the empty string when unclear.\n"
                   "when: the deadline word for word as said (\"by Friday\", \"by the end of the month\"); the empty string "
                   "when none was said.\n"
                   "priority: 1 urgent (blocks work or customers are waiting), 2 important, 3 can wait.\n"
                   "questions: what stayed open: proposed but not agreed, argued without a conclusion, to be clarified, found "
                   "out, calculated or decided later; each as a short question.\n"
                   "Anything missing is an empty array. Write all text values in English; the quote stays exactly as in the "
                   "transcript.");
    return QStringLiteral("Ты разбираешь расшифровку рабочего совещания о развитии бизнеса. Сегодня ") + dateLine
           + QStringLiteral(".\n\nКаждая строка — реплика, подписанная меткой говорящего: С1, С2 и так далее — это разные "
                            "люди, всего голосов ")
           + QString::number(voices)
           + QStringLiteral(
               ". Разметка голосов бывает неточной: если внутри одной реплики кто-то явно спрашивает и отвечает — это два "
               "человека.\n"
               "Речь живая: сленг, мат, незаконченные фразы, скачки между темами, ошибки распознавания (перевранные названия "
               "компаний и продуктов: «гит хаб» вместо GitHub, «эксель» вместо Excel). Пойми смысл и пиши простым деловым "
               "языком без мата; разговоры не по делу задачами не становятся.\n"
               "Реплики с пометкой [ОТМЕТКА] отметили важными прямо во время разговора: их дела получают приоритет 1, а "
               "договорённое там обязательно идёт в decisions.\n\n"
               "Ответь только JSON-объектом, без пояснений и без markdown:\n"
               "{\"topic\": \"…\", \"summary\": \"…\", \"decisions\": [\"…\"], \"tasks\": [{\"title\": \"…\", "
               "\"detail\": \"…\", \"quote\": \"…\", \"owner\": \"С1\", \"when\": \"…\", \"priority\": 2}], "
               "\"questions\": [\"…\"]}\n\n"
               "topic: о чём этот кусок, 2–5 слов.\n"
               "summary: 3–6 предложений: что обсуждали, к чему пришли, кто что предложил; по делу, без канцелярита; "
               "ничего не выдумывай.\n"
               "decisions: только то, о чём явно договорились («решили», «договорились», «делаем так», «утвердили», "
               "«согласен» в ответ на предложение). Предложение, идея или мнение, которое никто не подтвердил, — не "
               "решение, а вопрос. Каждое решение — одна строка: что, и, если сказано, кто и к какому сроку.\n"
               "tasks: каждое упомянутое дело по развитию (сделать, добавить, исправить, проверить); не пропускай ни одного, "
               "даже несрочные («это не срочно», «когда-нибудь») — им приоритет 3. Каждое решение, которое надо выполнить, — "
               "тоже задача. Одно дело — одна задача.\n"
               "title: конкретное действие не длиннее 80 символов: что именно и с чем (не «Разобраться с сайтом», а "
               "«Исправить форму заказа на сайте»); заглавная буква только в первом слове и в именах собственных.\n"
               "detail: обязательно, 1–3 предложения: что именно, что не так или что нужно, подробности, числа, имена и "
               "примеры из разговора, и зачем — чтобы понял тот, кто совещание не слышал.\n"
               "quote: дословная фраза расшифровки, из которой взято дело, не длиннее 150 символов, без изменений.\n"
               "owner: кто берёт задачу или кому её дали, меткой говорящего; пустая строка, если неясно.\n"
               "when: срок слово в слово, как сказали («к пятнице», «до конца месяца»); пустая строка, если срок не "
               "назван.\n"
               "priority: 1 — срочно (мешает работе или ждут клиенты), 2 — важно, 3 — может подождать.\n"
               "questions: что осталось открытым: предложили, но не договорились; спорили без вывода; надо уточнить, "
               "узнать, посчитать или решить позже; каждое — коротким вопросом.\n"
               "Чего нет — пустой массив.");
}

QString meetingTidyPrompt(bool english)
{
    if (english)
        return QStringLiteral(
            "The input is a meeting summary, a list of what was decided and a list of what is still to be decided, "
            "collected piece by piece from a long conversation. Return only the JSON:\n"
            "{\"decisions\": [\"…\"], \"questions\": [\"…\"]}\n"
            "A question that was settled later in the conversation (it is among the decisions or the summary shows it) "
            "leaves the questions. A decision that was not finally agreed (a proposal, an idea, \"need to think about it\") "
            "moves to the questions, phrased as a question. Repeats and rewordings of the same thing become one item. A "
            "decision is one line: what was decided, who and when if known; a question is a short question. Invent "
            "nothing and add nothing that is not in the input. Write in English.");
    return QStringLiteral(
        "На входе — выжимка совещания, список решённого и список того, что осталось решить, собранные по кускам длинного "
        "разговора. Верни только JSON:\n"
        "{\"decisions\": [\"…\"], \"questions\": [\"…\"]}\n"
        "Вопрос, который позже в разговоре решили (он есть среди решений или это видно из выжимки), уходит из вопросов. "
        "Решение, о котором окончательно не договорились (предложение, идея, «надо подумать»), переходит в вопросы и "
        "формулируется вопросом. Повторы и пересказы одного и того же становятся одним пунктом. Решение — одна строка: "
        "что решили, кто и когда, если известно; вопрос — короткий вопрос. Ничего не выдумывай и не добавляй того, чего "
        "нет на входе.");
}

QString meetingStagePrompt(bool english)
{
    if (english)
        return QStringLiteral(
            "The input is a numbered list of the tasks of one development meeting, each with its urgency. Make a work plan: "
            "put the tasks into stages in the order of doing them: first the urgent ones and what the rest depends on, "
            "then the main development work, at the end what can wait. Deadlines count: a to-do with a close deadline goes "
            "into an earlier stage. 2–6 stages; each task in exactly one stage. A stage title is short and to the point "
            "(\"Fix the checkout\", \"Launch the newsletter\"); goal is one sentence on why the stage matters. title is "
            "the title of the whole meeting, 2–6 words. Write titles and goals in English. Reply with only the JSON:\n"
            "{\"title\": \"…\", \"stages\": [{\"title\": \"…\", \"goal\": \"…\", \"tasks\": [1, 4]}]}");
    return QStringLiteral(
        "На входе — нумерованный список задач одного совещания по развитию, у каждой — срочность. Составь план работ: "
        "разложи задачи по этапам в порядке выполнения: сначала срочное и то, от чего зависит остальное, затем основная "
        "работа по развитию, в конце — то, что может подождать. Сроки важны: дело с близким сроком идёт в более ранний "
        "этап. 2–6 этапов; каждая задача ровно в одном этапе. Название этапа короткое и по делу («Починить оплату», "
        "«Запустить рассылку»); goal — одно предложение о том, зачем этот этап. title — название всего совещания, 2–6 "
        "слов. Ответь только JSON:\n"
        "{\"title\": \"…\", \"stages\": [{\"title\": \"…\", \"goal\": \"…\", \"tasks\": [1, 4]}]}");
}

} // namespace dunmar
