#pragma once

#include "kit/SaveFileDialog.h"
#include "platform/PortalFileChooser.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProcessRunner;

// The program's own share sheet: copy, e-mail, save as and open with, for
// texts, links and local files. `completed` comes only when an action really
// ran (the clipboard holds the text, the mail program or the opener exited
// with 0, the file was written); otherwise `failed` says why. Save as asks
// for the place through the desktop: its portal's file chooser where the
// session has one, else the program's own save dialog (`dialogWanted`, then
// askSaveOnThisComputer); both start in the user's documents folder (the XDG
// user dirs), or the home.
class ShareSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Texts, links (as text or URL) and local files (file URLs or absolute paths).
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY itemsChanged)
    // Each {"action", "title", "symbol"}, in the sheet's order.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY itemsChanged)
    // Where save as starts, and the name it offers.
    Q_PROPERTY(QString saveFolder READ saveFolder WRITE setSaveFolder NOTIFY saveChanged)
    Q_PROPERTY(QUrl saveFolderUrl READ saveFolderUrl NOTIFY saveChanged)
    Q_PROPERTY(QString saveName READ saveName WRITE setSaveName NOTIFY saveChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Whether "open with" is offered; files that could run as programs set it off.
    Q_PROPERTY(bool opensWith READ opensWith WRITE setOpensWith NOTIFY itemsChanged)
public:
    explicit ShareSheetModel(QObject *parent = nullptr);

    QVariantList items() const { return m_items; }
    void setItems(const QVariantList &items);
    QString subject() const { return m_subject; }
    void setSubject(const QString &subject);
    QVariantList actions() const;
    QString saveFolder() const { return m_saveFolder; }
    void setSaveFolder(const QString &folder);
    QUrl saveFolderUrl() const { return QUrl::fromLocalFile(m_saveFolder); }
    QString saveName() const { return m_saveName; }
    void setSaveName(const QString &name);
    bool busy() const { return m_busy; }
    bool opensWith() const { return m_opensWith; }
    void setOpensWith(bool opens);

    // The shared texts and links, one a line; the local files.
    QString text() const;
    QStringList files() const;
    // The argument list of xdg-email for these items.
    QStringList emailArguments() const;

    void setRunner(ProcessRunner *runner) { m_runner = runner; }
    // Tests hand in a chooser over a stand-in portal; none: the session's.
    void setChooser(PortalFileChooser *chooser) { m_chooser = chooser; }
    // The program's own save dialog; tests hand in a scripted one.
    using OwnDialog = std::function<bool(const QString &title, const QString &name, const QString &folder, SaveFileAnswer)>;
    void setOwnDialog(OwnDialog dialog) { m_ownDialog = std::move(dialog); }

    Q_INVOKABLE void copy();
    Q_INVOKABLE void email();
    // "Сохранить как…": asks where (above).
    Q_INVOKABLE void chooseSave();
    // Writes to the place the dialog gave (a file URL or a path); a file
    // there is replaced, as the dialog has asked.
    Q_INVOKABLE void saveTo(const QVariant &place);
    Q_INVOKABLE void openWith();

Q_SIGNALS:
    void itemsChanged();
    void saveChanged();
    void busyChanged();
    void dialogWanted(); // the program's own save dialog is asked for
    void saveDeclined(); // the desktop's chooser was closed without a place
    void completed(const QString &action);
    void failed(const QString &action, const QString &message);

private:
    ProcessRunner *runner() const;
    // Writes the items to a file: the one file copied (never executable), or the text.
    bool writeTo(const QString &path) const;
    QString defaultName() const;
    void setBusy(bool busy);
    // The program's own save dialog.
    void askOnThisComputer();

    QVariantList m_items;
    QString m_subject;
    QString m_saveFolder;
    QString m_saveName;
    bool m_nameTouched = false;
    bool m_busy = false;
    bool m_opensWith = true;
    ProcessRunner *m_runner = nullptr; // not owned; none: the shared one
    QPointer<PortalFileChooser> m_chooser; // not owned when handed in
    PortalFileChooser *m_ownChooser = nullptr;
    OwnDialog m_ownDialog;
};

} // namespace dunmar
