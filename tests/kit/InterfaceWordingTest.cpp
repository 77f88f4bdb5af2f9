#include "kit/Formatters.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace dunmar;

namespace {

// Every source and translation of the English table, in file order.
QStringList tableTexts()
{
    QFile file(QStringLiteral(TRANSLATION_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation")))
            out << xml.readElementText();
    }
    return out;
}

} // namespace

// Names of other products and texts of another platform appear in no text
// the program shows, in either language.
TEST(InterfaceWording, NoForeignNamesOrPlatformWords)
{
    const QStringList texts = tableTexts();
    ASSERT_GT(texts.size(), 1000);
    const char *const patterns[] = {
        "Dudidur", "Dazi", "Apple", "iPhone", "\\bMac\\b", "прямо на телефоне", "ещё на телефоне",
        "пока телефон", "on your device", "экран «Домой»", "home screen", "долгим нажатием", "press and hold",
        "Коснитесь", "[Сс]вайп",
    };
    for (const char *pattern : patterns) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        for (const QString &text : texts)
            EXPECT_FALSE(re.match(text).hasMatch()) << pattern << ": " << text.toStdString();
    }
}

// A message of the table holds one text and its translation: a second pair in the
// same message is not loaded, so that text would show in Russian.
TEST(InterfaceWording, EveryMessageHoldsOneTextAndItsTranslation)
{
    QFile file(QStringLiteral(TRANSLATION_TABLE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int messages = 0, sources = 0, translations = 0;
    QString first;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("message")) {
            sources = translations = 0;
            first.clear();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source")) {
            if (sources++ == 0)
                first = xml.readElementText();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation")) {
            ++translations;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
            ++messages;
            EXPECT_EQ(sources, 1) << "the message of «" << first.toStdString() << "»";
            EXPECT_EQ(translations, 1) << "the message of «" << first.toStdString() << "»";
        }
    }
    EXPECT_FALSE(xml.hasError());
    EXPECT_GT(messages, 1000);
}

// The renamed texts and their English forms, as the program loads them.
TEST(InterfaceWording, RenamedTextsTranslate)
{
    QTranslator english;
    ASSERT_TRUE(english.load(englishTranslationPath()));
    const std::pair<const char *, const char *> cases[] = {
        {"Сказать Дунмару", "Talk to Dunmar"},
        {"Кому: имя", "To: name"},
        {"Дунмар · 14B", "Dunmar · 14B"},
        {"Дунмар · 30B", "Dunmar · 30B"},
        {"Ключ облака недоступен, пока связка ключей заблокирована", "The cloud key is unavailable while the keyring is locked"},
        {" скачана — Дунмар теперь думает прямо на компьютере, без облака.",
         " is downloaded — Dunmar now thinks right on your computer, without the cloud."},
    };
    for (const auto &[russian, translated] : cases)
        EXPECT_EQ(english.translate("Dunmar", russian), QString::fromUtf8(translated)) << russian;
}

namespace {

// Every translatable text of the program's own sources: the literals (joined
// when split over lines) given to uiText, to qsTranslate and
// QT_TRANSLATE_NOOP of the "Dunmar" context.
QStringList sourceTexts(QList<QStringList> *pluralWords)
{
    static const QRegularExpression call(
        QStringLiteral(R"re((?:uiText\(|qsTranslate\("Dunmar",|QT_TRANSLATE_NOOP\("Dunmar",)((?:\s*"(?:[^"\\]|\\.)*")+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // The forms handed to the plural rule: pluralForm(n, "one", "few", "many"),
    // and rows of three forms as the repeat rule keeps them.
    static const QRegularExpression forms(QStringLiteral(
        R"re((?:pluralForm\(|countForm\(|\{)[^;{}"]{0,80}?"([^"]+)",\s*"([^"]+)",\s*"([^"]+)"\s*(?:,|\)|\}))re"));
    QStringList out;
    QDirIterator files(QStringLiteral(SOURCE_TREE), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            QString text;
            for (auto part = literal.globalMatch(m.next().captured(1)); part.hasNext();)
                text += part.next().captured(1);
            out << text;
        }
        for (auto m = forms.globalMatch(code); m.hasNext();) {
            const auto f = m.next();
            static const QRegularExpression word(QStringLiteral("^[а-яёА-ЯЁ]{3,}( [а-яё]+)*$"));
            const QStringList triple{f.captured(1), f.captured(2), f.captured(3)};
            if (pluralWords && std::all_of(triple.begin(), triple.end(), [](const QString &w) { return word.match(w).hasMatch(); }))
                *pluralWords << triple;
        }
    }
    return out;
}

} // namespace

// Every translatable text with a number beside a noun: a number written in
// the text takes the form the plural rule gives it, and a number put in
// (%1) never stands beside a fixed form of a counted noun. A weekday named
// after "в" or "на" stands in the accusative.
TEST(InterfaceWording, NumbersAndDatesInEveryText)
{
    QList<QStringList> nouns;
    const QStringList texts = sourceTexts(&nouns);
    ASSERT_GT(texts.size(), 2000);
    ASSERT_GT(nouns.size(), 20);
    // Longer forms first, so that "дней подряд" is taken before "дней".
    QList<std::pair<QString, const QStringList *>> words;
    for (const QStringList &triple : nouns)
        for (const QString &w : triple)
            words.append({w, &triple});
    std::sort(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });

    // After these the number and its noun stand in the genitive ("в течение
    // 24 часов", "из 5 мест"), which the forms above do not hold.
    static const QRegularExpression numberBeside(
        QStringLiteral(R"((?<!в течение |из |до |от |около |более |менее |для |без |после )(?<![\w.,])(\d+|%\d) (\w[\w ]*))"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Texts whose "%1" beside a noun is no number.
    const QStringList notNumbers{
        QStringLiteral("%1 встреч нет."), // the span: "Сегодня встреч нет."
    };
    int numbered = 0;
    QStringList wrong;
    for (const QString &text : texts) {
        if (notNumbers.contains(text))
            continue;
        for (auto m = numberBeside.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString number = match.captured(1);
            const QString after = match.captured(2);
            for (const auto &[word, triple] : words) {
                if (!after.startsWith(word)
                    || (after.size() > word.size() && after.at(word.size()).isLetter()))
                    continue;
                ++numbered;
                if (number.startsWith(u'%')) {
                    wrong << text + QStringLiteral("  (a number put in beside «") + word + QStringLiteral("»)");
                } else {
                    const qint64 n = number.toLongLong();
                    bool fits = false;
                    for (const auto &[other, otherTriple] : words)
                        if (other == word)
                            fits = fits
                                   || pluralForm(n, qPrintable((*otherTriple)[0]), qPrintable((*otherTriple)[1]),
                                                 qPrintable((*otherTriple)[2]), false)
                                          == word;
                    if (!fits)
                        wrong << text + QStringLiteral("  (") + number + u' ' + word + u')';
                }
                break;
            }
        }
    }
    static const QRegularExpression nominativeWeekday(
        QStringLiteral(R"((?<!\w)(в|во|на) (среда|пятница|суббота)(?!\w))"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    for (const QString &text : texts)
        if (nominativeWeekday.match(text).hasMatch())
            wrong << text + QStringLiteral("  (a weekday after a preposition)");
    EXPECT_GE(numbered, 5);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// The plural rule by the grammar: 1, 21, 101 take the first form; 2–4, 22–24
// the second; 0, 5–20, 111–114, negatives and the rest the third.
TEST(PluralForm, RussianAndEnglishForms)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "дней"},  {1, "день"},  {2, "дня"},   {4, "дня"},    {5, "дней"},   {11, "дней"},  {12, "дней"},
        {14, "дней"}, {21, "день"}, {22, "дня"},  {25, "дней"},  {101, "день"}, {111, "дней"}, {112, "дней"},
        {-1, "дней"}, {-3, "дней"}, {1'000'001, "день"},
    };
    for (const auto &[n, form] : cases)
        EXPECT_EQ(pluralForm(n, "день", "дня", "дней", false), QString::fromUtf8(form)) << n;
    EXPECT_EQ(pluralForm(std::numeric_limits<qint64>::min(), "день", "дня", "дней", false), QStringLiteral("дней"));
}

// A moment inside a sentence: the weekday in the accusative after "в", the
// time after "в"; today and tomorrow by name.
TEST(MomentInSentence, RussianAndEnglish)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    clock->setNow(QDateTime(QDate(2026, 12, 28), QTime(9, 0), QTimeZone("Europe/Moscow"))); // a Monday
    const QTimeZone msk("Europe/Moscow");
    const struct {
        QDateTime at;
        bool withTime;
        const char *russian;
        const char *english;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 28), QTime(18, 5), msk), true, "сегодня в 18:05", "today at 6:05 PM"},
        {QDateTime(QDate(2026, 12, 29), QTime(10, 0), msk), true, "завтра в 10:00", "tomorrow at 10:00 AM"},
        {QDateTime(QDate(2026, 12, 29), QTime(10, 0), msk), false, "завтра", "tomorrow"},
        {QDateTime(QDate(2026, 12, 30), QTime(10, 0), msk), true, "в среду, 30 декабря, в 10:00",
         "on Wednesday, December 30, at 10:00 AM"},
        {QDateTime(QDate(2027, 1, 1), QTime(10, 0), msk), true, "в пятницу, 1 января 2027, в 10:00",
         "on Friday, January 1, 2027, at 10:00 AM"},
        {QDateTime(QDate(2027, 1, 5), QTime(7, 0), msk), false, "во вторник, 5 января 2027", "on Tuesday, January 5, 2027"},
        {QDateTime(QDate(2027, 1, 3), QTime(12, 0), msk), false, "в воскресенье, 3 января 2027", "on Sunday, January 3, 2027"},
        // 23:30 UTC is already the next day in Moscow.
        {QDateTime(QDate(2026, 12, 28), QTime(23, 30), QTimeZone::utc()), true, "завтра в 2:30", "tomorrow at 2:30 AM"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(momentInSentence(c.at, c.withTime, false), QString::fromUtf8(c.russian)) << c.russian;
        EXPECT_EQ(momentInSentence(c.at, c.withTime, true), QString::fromUtf8(c.english)) << c.english;
    }
}
