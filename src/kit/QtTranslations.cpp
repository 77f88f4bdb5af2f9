#include "kit/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dunmar {

QStringList QtTranslations::russianCatalogues()
{
    // "qt" names qtbase and qtmultimedia; the Quick dialogs' texts are in qtdeclarative.
    return {QStringLiteral("qt"), QStringLiteral("qtdeclarative")};
}

QString QtTranslations::dialogTextsPath()
{
    return QStringLiteral(":/i18n/qtdialogs_ru.qm");
}

QtTranslations::QtTranslations(bool english)
{
    if (english)
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto install = [this](std::unique_ptr<QTranslator> translator) {
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    };
    for (const QString &name : russianCatalogues()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(russian, name, QStringLiteral("_"), folder))
            install(std::move(translator));
    }
    auto dialogs = std::make_unique<QTranslator>();
    if (dialogs->load(dialogTextsPath()))
        install(std::move(dialogs));
}

QtTranslations::~QtTranslations()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

QStringList QtTranslations::files() const
{
    QStringList out;
    for (const auto &translator : m_translators)
        out << translator->filePath();
    return out;
}

} // namespace dunmar
