#pragma once

#include "cloud/CloudRecords.h"
#include "people/Person.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class Navigation;
class PeopleStore;
class SettingsSuite;

// Finding another account by its exact nickname and recording it in the
// dossier: for the person the search was opened for, else the dossier that
// already holds the account, else a new person. A dossier of the same name
// is only used when the user says it is that person.
class NickFindModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString personId READ personIdText WRITE setPersonIdText NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
    Q_PROPERTY(bool hasFound READ hasFound NOTIFY changed)
    Q_PROPERTY(QString foundName READ foundName NOTIFY changed)
    Q_PROPERTY(QString foundNick READ foundNick NOTIFY changed)
    Q_PROPERTY(QString foundEmoji READ foundEmoji NOTIFY changed)
    Q_PROPERTY(QColor foundColor READ foundColor NOTIFY changed)
    Q_PROPERTY(QString foundLetter READ foundLetter NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(QString conflictNote READ conflictNote NOTIFY changed)
    Q_PROPERTY(QString sameNameQuestion READ sameNameQuestion NOTIFY changed)
    Q_PROPERTY(bool useSameName READ useSameName WRITE setUseSameName NOTIFY changed)
    Q_PROPERTY(QString mood READ mood NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool offersChat READ offersChat CONSTANT)
public:
    explicit NickFindModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    PeopleStore *store() const;
    void setStore(PeopleStore *store);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    // The pending invitations (the standard settings unless given).
    void setSettings(SettingsSuite *settings) { m_settings = settings; }

    // The dossier person the search was opened for, if any.
    std::optional<QUuid> personId() const { return m_person; }
    QString personIdText() const;
    void setPersonIdText(const QString &id);
    std::optional<Person> linkedPerson() const;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool searching() const { return m_searching; }
    bool canSearch() const;
    const std::optional<cloud::NickUser> &found() const { return m_found; }
    std::optional<QString> error() const { return m_error; }
    QString message() const;
    bool messageIsError() const { return m_error.has_value(); }
    bool hasFound() const { return m_found.has_value(); }
    // Shown cleaned, isolated where it reads right to left.
    QString foundName() const;
    QString foundNick() const { return m_found ? m_found->nick : QString(); }
    QString foundEmoji() const { return m_found ? m_found->emoji : QString(); }
    QColor foundColor() const;
    QString foundLetter() const;
    QString linkTitle() const;
    QString conflictNote() const;
    // The dossier of the found name that has no account and is not otherwise
    // chosen: offered as a choice, never taken by itself.
    std::optional<Person> sameNamePerson() const;
    QString sameNameQuestion() const;
    bool useSameName() const { return m_useSameName; }
    void setUseSameName(bool v);
    QString mood() const;

    // The sheet came on screen with its prefill: searches at once when valid.
    // True when the field should take the focus instead.
    Q_INVOKABLE bool appear(const QString &prefill);
    Q_INVOKABLE void search();
    // Records the found account; the dossier person that now carries it.
    std::optional<Person> linkFound(const cloud::NickUser &user);
    Q_INVOKABLE void link();
    // "Написать": the direct room with the found account, the account linked
    // silently, the sheet closed and, 0.5 s later, the messenger on that room.
    Q_INVOKABLE void startChat();
    bool working() const { return m_working; }
    // Whether the messenger is part of the program ("desk.messages" is offered).
    bool offersChat() const;
    static constexpr qint64 chatOpenDelayMs = 500;

Q_SIGNALS:
    void changed();
    void dismiss();

private:
    QPointer<DunmarCloud> m_cloud;
    QPointer<PeopleStore> m_store;
    QPointer<Navigation> m_nav;
    SettingsSuite *m_settings = nullptr;
    std::optional<QUuid> m_person;
    QString m_text;
    bool m_searching = false;
    bool m_useSameName = false;
    bool m_working = false;
    std::optional<cloud::NickUser> m_found;
    std::optional<QString> m_error;
};

} // namespace dunmar
