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

// The card editor: every control writes its change at once through the
// store (no draft copy); the voice memos and files are CardAttachmentsModel's.
class CardSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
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
public:
    explicit CardSheetModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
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
    // Removes the card and its local files.
    Q_INVOKABLE void deleteCard();
    // Posts "dunmar.card.sendDrafts" (the card's pending memo joins it), saves
    // and says where the card stands, or to whom it went when send handed it
    // over; the sheet closes after it.
    Q_INVOKABLE void send(const QString &handedTo = QString());

    // The label of a link chip: its host, or the whole text without one.
    static QString linkLabel(const QString &url);
    // The notice of "Отправить" for a card in `column` of a board.
    static QString sendNotice(const Project &board, const Project::Card &card, const QString &handedTo = QString());

Q_SIGNALS:
    void appChanged();
    void cardChanged();

private:
    const Project *board() const;
    const Project::Card *card() const;
    void change(const std::function<void(Project::Card &)> &edit);

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QUuid m_projectId;
    QUuid m_cardId;
};

} // namespace dunmar
