#pragma once

#include "model/AppModel.h"
#include "reminders/ReminderPhrase.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class DictationListener;
class RemindersStore;
class TextModel;

// What the reminders tab shows and does: the quick input with its preview,
// the sections and the archive from the reminders store, the row actions
// and dictation with its rewrite by a text model.
class RemindersTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("model/AppModel.h")
    Q_PROPERTY(dunmar::AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool polishing READ polishing NOTIFY polishingChanged)
    Q_PROPERTY(bool archiveOpen READ archiveOpen WRITE setArchiveOpen NOTIFY archiveOpenChanged)
    Q_PROPERTY(bool access READ access NOTIFY listChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY inputChanged)
    Q_PROPERTY(QVariantList preview READ preview NOTIFY inputChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY listChanged)
    Q_PROPERTY(QVariantList archive READ archive NOTIFY listChanged)
    Q_PROPERTY(int archiveCount READ archiveCount NOTIFY listChanged)
    Q_PROPERTY(QString archiveLabel READ archiveLabel NOTIFY listChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY listChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listenerChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY fieldChanged)
    Q_PROPERTY(QString listenError READ listenError NOTIFY listenerChanged)
    // "send" (clear and send buttons), "progress" or "mic".
    Q_PROPERTY(QString trailing READ trailing NOTIFY fieldChanged)
public:
    explicit RemindersTabModel(QObject *parent = nullptr);
    ~RemindersTabModel() override;

    AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    RemindersStore *store() const;

    // The listener for dictation (owned); an unavailable one by default.
    DictationListener *listener() const { return m_listener; }
    void setListener(DictationListener *listener);
    // The text model that rewrites dictation; none: the dictated text stays.
    void setTextModel(TextModel *model) { m_textModel = model; }

    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool polishing() const { return m_polishing; }
    bool archiveOpen() const { return m_archiveOpen; }
    void setArchiveOpen(bool open);

    bool access() const;
    bool canAdd() const;
    QVariantList preview() const;
    QVariantList sections() const;
    QVariantList archive() const;
    int archiveCount() const;
    QString archiveLabel() const;
    bool showEmpty() const;
    bool listening() const;
    QString fieldText() const;
    QString prompt() const;
    QString listenError() const;
    QString trailing() const;
    const QSet<QString> &pending() const { return m_pending; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void clearInput() { setInput(QString()); }
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void toggleItem(const QString &id);
    Q_INVOKABLE void pinItem(const QString &id);
    Q_INVOKABLE void deleteItem(const QString &id);
    Q_INVOKABLE void openEditor(const QString &id);
    Q_INVOKABLE void toggleDictation();
    void takeDictation(const QString &text);

    static constexpr qint64 commitDelayMs = 480;

Q_SIGNALS:
    void appChanged();
    void inputChanged();
    void focusedChanged();
    void polishingChanged();
    void archiveOpenChanged();
    void listChanged();
    void listenerChanged();
    void fieldChanged();
    // A reminder was marked done: the program celebrates.
    void celebrate();

private:
    ReminderPhrase::Parsed parsed() const;
    void commitToggle(const QString &id, bool wasCompleted);
    void setPolishing(bool polishing);
    QCoro::Task<> polish(QString text);

    QPointer<AppModel> m_app;
    DictationListener *m_listener = nullptr; // child
    TextModel *m_textModel = nullptr;        // not owned
    QMetaObject::Connection m_storeLink[3];
    QString m_input;
    bool m_focused = false;
    bool m_polishing = false;
    bool m_archiveOpen = false;
    QSet<QString> m_pending;
};

} // namespace dunmar
