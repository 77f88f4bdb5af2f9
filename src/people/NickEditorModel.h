#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class Navigation;
class Timer;

// The nickname card of the profile: shows the account's nickname with copy,
// share and edit, or a field whose text is checked with the back end 0.6 s
// after the last change, then saved or removed. The nickname itself is the
// client's; nothing of it is kept here.
class NickEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString currentNick READ currentNick NOTIFY changed)
    Q_PROPERTY(bool editMode READ editMode NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY changed)
    Q_PROPERTY(QString shareText READ shareText NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
public:
    static constexpr qint64 checkDelayMs = 600;
    struct Verdict {
        QString nick;
        bool ok = false;
        std::optional<QString> reason;
    };

    explicit NickEditorModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString currentNick() const;
    // An account is known and its back end offers nicknames.
    bool available() const;
    QString normalizedNick() const;
    std::optional<QString> nickProblem() const;
    bool editing() const { return m_editing; }
    bool editMode() const { return currentNick().isEmpty() || m_editing; }
    bool checking() const { return m_checking; }
    bool saving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<Verdict> &verdict() const { return m_verdict; }
    bool isFree() const;
    bool isTaken() const;
    bool canSave() const;
    // The status line of the edit mode and its look: "rule", "problem",
    // "own", "checking", "free", "taken", "error" or "" for nothing.
    QString statusKind() const;
    QString statusText() const;
    bool showsCancel() const { return m_editing || !currentNick().isEmpty(); }
    bool showsRemove() const { return !currentNick().isEmpty(); }
    // The text shared: the nickname and its web link.
    QString shareText() const;
    static QString nickLink(const QString &nick);

    Q_INVOKABLE void save();
    Q_INVOKABLE void removeNick();
    Q_INVOKABLE void copyNick();
    Q_INVOKABLE void beginEdit();
    Q_INVOKABLE void cancelEdit();
    // The edit mode came on screen (or left it): starts or stops the check.
    Q_INVOKABLE void setShown(bool shown);

    QCoro::Task<> apply(QString nick);

Q_SIGNALS:
    void changed();

private:
    void restartCheck();
    void runCheck();
    void notice(const QString &icon, const QString &text);

    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QString m_text;
    bool m_editing = false;
    bool m_checking = false;
    bool m_saving = false;
    bool m_shown = true;
    std::optional<QString> m_error;
    std::optional<Verdict> m_verdict;
    quint64 m_run = 0; // each check run; a newer one cancels the older
    Timer *m_pause;
};

} // namespace dunmar
