#include "people/ContactImport.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "people/ContactBook.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace dunmar {

bool isContactFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.inherits(QStringLiteral("text/vcard"));
}

void importOpenedContacts(const QString &path, Navigation *nav)
{
    ContactBook(ContactBook::standardFolder()).importInBackground(path, nav, [nav](ContactBook::Imported result) {
        for (const QString &card : std::as_const(result.refused))
            platform::log(QStringLiteral("контакты: не принята ") + card);
        if (result.cards == 0) {
            platform::log(QStringLiteral("контакты: не добавлены — ") + result.error);
            nav->showNotice(QStringLiteral("exclamationmark.triangle.fill"), uiText(result.error.toUtf8().constData()));
            return;
        }
        platform::log(QStringLiteral("контакты: добавлено %1").arg(result.cards));
        nav->showNotice(QStringLiteral("person.crop.circle.badge.checkmark"), uiText("Добавлено контактов: %1").arg(result.cards));
    });
}

} // namespace dunmar
