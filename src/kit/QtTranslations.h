#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace dunmar {

// Qt's own texts (the file dialogs' buttons and labels, the standard buttons)
// in the program's language: Qt's Russian catalogues from the system's
// translations folder, and the kit's table of the dialog texts those lack.
// English is Qt's own language and needs none.
class QtTranslations
{
public:
    // Loads them and installs them into the application; none when English.
    explicit QtTranslations(bool english);
    ~QtTranslations(); // takes them out again
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // The files of the catalogues installed, in the order they were.
    QStringList files() const;

    // The Qt catalogues read for Russian, by base name.
    static QStringList russianCatalogues();
    // The kit's table of the dialog texts Qt's catalogues lack.
    static QString dialogTextsPath();

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace dunmar
