#include "kit/SaveFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

#include <memory>

namespace dunmar {

bool askSaveOnThisComputer(const QString &title, const QString &name, const QString &folder, SaveFileAnswer done)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QWindow *over = QGuiApplication::focusWindow();
    auto *dialog = new QFileDialog(nullptr, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QFileInfo(name).suffix());
    dialog->selectFile(name);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setObjectName(QStringLiteral("share.saveDialog"));
    if (over) {
        dialog->winId();
        if (QWindow *own = dialog->windowHandle())
            own->setTransientParent(over);
    }
    auto answer = std::make_shared<SaveFileAnswer>(std::move(done));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList chosen = dialog->selectedFiles();
        const SaveFileAnswer reply = std::exchange(*answer, nullptr);
        if (!reply)
            return;
        if (result == QDialog::Accepted && !chosen.isEmpty())
            reply(chosen.first());
        else
            reply(std::nullopt);
    });
    dialog->open();
    return true;
}

} // namespace dunmar
