#pragma once

#include "kit/Navigation.h"
#include "projects/Project.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProjectStore;
class BoardSync;

// The card editor: every control writes its change at once through the
// store (no draft copy); files are copied into the attachments folder off
// the main thread before they join the card.
class CardSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_MOC_INCLUDE("projects/BoardSync.h")
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    // Fetches the files of shared boards that are not on this computer yet.
    Q_PROPERTY(dunmar::BoardSync *sync READ sync WRITE setSync NOTIFY appChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY appChanged)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY appChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY cardChanged)
    Q_PROPERTY(QString title READ title NOTIFY cardChanged)
    Q_PROPERTY(QString note READ note NOTIFY cardChanged)
    // Each {"index", "label", "on"}.
    Q_PROPERTY(QVariantList columnChips READ columnChips NOTIFY cardChanged)
    Q_PROPERTY(bool hasDue READ hasDue NOTIFY cardChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY cardChanged)
    // The due day in the clock's zone, for the month grid.
    Q_PROPERTY(QDate dueDay READ dueDay NOTIFY cardChanged)
    // The first weekday of the picker's locale (1 Monday … 7 Sunday).
    Q_PROPERTY(int dueWeekStart READ dueWeekStart CONSTANT)
    // Each {"url", "label"}.
    Q_PROPERTY(QVariantList links READ links NOTIFY cardChanged)
    // Each {"id", "kind", "name", "symbol", "detail"}.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY cardChanged)
    Q_PROPERTY(int copying READ copying NOTIFY copyingChanged)
    // Where the file picker starts: the user's home folder.
    Q_PROPERTY(QUrl pickFolder READ pickFolder CONSTANT)
public:
    explicit CardSheetModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    BoardSync *sync() const;
    void setSync(BoardSync *sync);
    QString projectId() const;
    void setProjectId(const QString &id);
    QString cardId() const;
    void setCardId(const QString &id);

    bool exists() const { return card() != nullptr; }
    QString title() const;
    QString note() const;
    QVariantList columnChips() const;
    bool hasDue() const;
    QString dueText() const;
    QDate dueDay() const;
    static int dueWeekStart();
    QVariantList links() const;
    QVariantList attachments() const;
    int copying() const { return m_copying; }
    QUrl pickFolder() const;

    Q_INVOKABLE void setTitle(const QString &title);
    Q_INVOKABLE void setNote(const QString &note);
    // Moves the card; true when that is the done column (the sheet celebrates).
    Q_INVOKABLE bool pickColumn(int column);
    // "Поставить срок": this time tomorrow.
    Q_INVOKABLE void setDueTomorrow();
    Q_INVOKABLE void shiftDue(int days);
    Q_INVOKABLE void clearDue();
    // A day picked in the month grid; the due time of day stays.
    Q_INVOKABLE void setDueDay(QDate day);
    // Opens one of the note's links (only a link the note really holds).
    Q_INVOKABLE bool openLink(const QString &url);
    // Copies a picked file into the attachments folder, then adds it.
    Q_INVOKABLE void attachFile(const QUrl &file);
    Q_INVOKABLE void removeAttachment(const QString &attachmentId);
    Q_INVOKABLE bool openAttachment(const QString &attachmentId);
    // Removes the card and its local files.
    Q_INVOKABLE void deleteCard();
    // Saves and says where the card stands, or to whom it went when send
    // handed it over; the sheet closes after it.
    Q_INVOKABLE void send(const QString &handedTo = QString());

    // The label of a link chip: its host, or the whole text without one.
    static QString linkLabel(const QString &url);
    // The notice of "Отправить" for a card in `column` of a board.
    static QString sendNotice(const Project &board, const Project::Card &card, const QString &handedTo = QString());
    static QString attachmentSymbol(const Project::Attachment &a);

Q_SIGNALS:
    void appChanged();
    void cardChanged();
    void copyingChanged();

private:
    const Project *board() const;
    const Project::Card *card() const;
    void change(const std::function<void(Project::Card &)> &edit);
    const Project::Attachment *attachment(const QUuid &id) const;

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QPointer<BoardSync> m_sync;
    QUuid m_projectId;
    QUuid m_cardId;
    int m_copying = 0;
};

} // namespace dunmar
