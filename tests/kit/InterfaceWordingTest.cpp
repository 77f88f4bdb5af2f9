#include "kit/Formatters.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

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
        "пока телефон", "on your device",
    };
    for (const char *pattern : patterns) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        for (const QString &text : texts)
            EXPECT_FALSE(re.match(text).hasMatch()) << pattern << ": " << text.toStdString();
    }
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
