#include "kit/QtTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString tr(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The texts Qt's own file dialog shows (its QML in the system's Qt, every style).
QStringList fileDialogTexts()
{
    QStringList out;
    const QString folder = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + "/QtQuick/Dialogs/quickimpl/qml/";
    for (const QString style : {"", "+Fusion/", "+Material/", "+Universal/", "+Imagine/"}) {
        QFile file(folder + style + "FileDialog.qml");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression qsTr(R"re(qsTr\("([^"]+)"\))re");
        for (const auto &m : qsTr.globalMatch(QString::fromUtf8(file.readAll())))
            out << m.captured(1);
    }
    out.removeDuplicates();
    return out;
}

} // namespace

// The buttons come from Qt's catalogues in the system's translations folder
// (Debian's qt6-translations-l10n), the labels of the Quick file dialog from
// the kit's table.
TEST(QtTranslations, RussianFileDialogs)
{
    const QtTranslations russian(false);
    const std::pair<const char *, const char *> cases[][2] = {
        {{"QPlatformTheme", "Open"}, {"Открыть", nullptr}},
        {{"QPlatformTheme", "Cancel"}, {"Отмена", nullptr}},
        {{"QPlatformTheme", "Save"}, {"Сохранить", nullptr}},
        {{"FileDialog", "Filter"}, {"Фильтр", nullptr}},
        {{"FileDialog", "File name"}, {"Имя файла", nullptr}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tr(c[0].first, c[0].second), QString::fromUtf8(c[1].first)) << c[0].first << " " << c[0].second;

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    EXPECT_EQ(russian.files(), QStringList({folder + "/qt_ru.qm", folder + "/qtdeclarative_ru.qm",
                                            QtTranslations::dialogTextsPath()}));
}

// Every text of Qt's Quick file dialog, in whichever style, reads in Russian.
TEST(QtTranslations, EveryFileDialogTextIsRussian)
{
    const QtTranslations russian(false);
    const QStringList texts = fileDialogTexts();
    ASSERT_GE(texts.size(), 2) << "Qt's file dialog QML not found";
    for (const QString &text : texts) {
        const QString shown = tr("FileDialog", text.toUtf8().constData());
        EXPECT_NE(shown, text) << qPrintable(text);
        EXPECT_TRUE(shown.contains(QRegularExpression("\\p{Cyrillic}"))) << qPrintable(text);
    }
}

// English is Qt's own language: nothing is installed, and what Russian
// installed goes with it.
TEST(QtTranslations, EnglishKeepsQtsOwnTexts)
{
    {
        const QtTranslations english(true);
        EXPECT_TRUE(english.files().isEmpty());
        EXPECT_EQ(tr("QPlatformTheme", "Open"), "Open");
        const QtTranslations russian(false);
        EXPECT_EQ(tr("FileDialog", "Filter"), QString::fromUtf8("Фильтр"));
    }
    EXPECT_EQ(tr("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(tr("FileDialog", "Filter"), "Filter");
}
