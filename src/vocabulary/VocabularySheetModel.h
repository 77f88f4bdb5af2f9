#pragma once

#include "kit/Navigation.h"
#include "kit/SpeechModelOffer.h"
#include "vocabulary/VocabularyEar.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace dunmar {

class MeetingStore;
class PeopleStore;
class TaskStore;

// The words noticed in the user's meetings and tasks, worked out again only
// when one of its sources changed.
class VocabularySuggestions : public QObject
{
    Q_OBJECT
public:
    explicit VocabularySuggestions(QObject *parent = nullptr);
    void setSources(MeetingStore *meetings, TaskStore *tasks, PeopleStore *people, QObject *settings);
    QStringList words();
    int computations() const { return m_computations; }

Q_SIGNALS:
    void changed();

private:
    void invalidate();

    QPointer<MeetingStore> m_meetings;
    QPointer<TaskStore> m_tasks;
    QPointer<PeopleStore> m_people;
    QPointer<QObject> m_settings;
    QList<QMetaObject::Connection> m_watch;
    QStringList m_words;
    bool m_dirty = true;
    int m_computations = 0;
};

// The user's vocabulary as the preferences object keeps it, reached by name
// (the preferences live above the areas).
class VocabularyRelay : public QObject
{
    Q_OBJECT
public:
    VocabularyRelay(std::function<void()> changed, QObject *parent) : QObject(parent), m_changed(std::move(changed)) {}
public Q_SLOTS:
    void fire()
    {
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

namespace vocabulary {
QStringList listOf(const QObject *settings);
void addWord(QObject *settings, const QString &word);
void removeWord(QObject *settings, const QString &word);
QMetaObject::Connection watch(QObject *settings, QObject *receiver, std::function<void()> changed);
} // namespace vocabulary

// What the vocabulary screen shows and does: the list, the heard words, the
// suggestions, the paste field's and the file's words, and the voice card.
class VocabularySheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *settings READ settingsObject WRITE setSettingsObject NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY sourcesChanged)
    Q_PROPERTY(QObject *voice READ voice WRITE setVoice NOTIFY sourcesChanged)
    Q_PROPERTY(QObject *meetings READ meetingsObject WRITE setMeetingsObject NOTIFY sourcesChanged)
    Q_PROPERTY(QObject *tasks READ tasksObject WRITE setTasksObject NOTIFY sourcesChanged)
    Q_PROPERTY(QObject *people READ peopleObject WRITE setPeopleObject NOTIFY sourcesChanged)
    Q_PROPERTY(QObject *speechModels READ speechModels WRITE setSpeechModels NOTIFY sourcesChanged)
    Q_PROPERTY(QStringList vocabulary READ vocabulary NOTIFY vocabularyChanged)
    Q_PROPERTY(QString listCaption READ listCaption NOTIFY vocabularyChanged)
    Q_PROPERTY(QStringList heard READ heard NOTIFY heardChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QObject *ear READ ear CONSTANT)
    Q_PROPERTY(bool listening READ listening NOTIFY earChanged)
    Q_PROPERTY(QString earText READ earText NOTIFY earChanged)
    Q_PROPERTY(QString earError READ earError NOTIFY earChanged)
    // "Скачать модель речи · 1,6 ГБ" while the card was refused for the
    // missing speech model, else empty.
    Q_PROPERTY(QString modelOffer READ modelOffer NOTIFY earChanged)
    Q_PROPERTY(QString voiceButtonTitle READ voiceButtonTitle NOTIFY earChanged)
    Q_PROPERTY(QUrl pickFolder READ pickFolder CONSTANT)
public:
    static constexpr qint64 kMaxFileBytes = 1 << 20;

    explicit VocabularySheetModel(QObject *parent = nullptr);
    ~VocabularySheetModel() override;

    // The preferences object: its "vocabulary", "vocabularyChanged",
    // "addVocabularyWord" and "removeVocabularyWord" (the program's UserSettings).
    QObject *settingsObject() const { return m_settings; }
    void setSettingsObject(QObject *settings);
    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    QObject *voice() const { return m_voice; }
    void setVoice(QObject *voice);
    QObject *meetingsObject() const;
    void setMeetingsObject(QObject *store);
    QObject *tasksObject() const;
    void setTasksObject(QObject *store);
    QObject *peopleObject() const;
    void setPeopleObject(QObject *store);
    QObject *speechModels() const { return m_speechModels; }
    void setSpeechModels(QObject *models);
    // Tests: whether a recording or its processing runs, and the ear's parts.
    std::function<bool()> busy;
    void setEarHooks(VocabularyEar::Hooks hooks);

    QStringList vocabulary() const;
    QString listCaption() const;
    QStringList heard() const { return m_heard; }
    QStringList suggestions();
    VocabularySuggestions *suggestionSource() { return &m_suggestions; }
    VocabularyEar *ear() const { return m_ear.get(); }
    bool listening() const;
    QString earText() const;
    QString earError() const;
    QString modelOffer() const;
    QString voiceButtonTitle() const;
    QUrl pickFolder() const;

    // Adds the words one by one; a notice tells how many joined.
    Q_INVOKABLE void add(const QStringList &words);
    // The paste field's words.
    Q_INVOKABLE void addPasted(const QString &text);
    Q_INVOKABLE static bool canAdd(const QString &pasted);
    // One word of a word card, or all of them; they leave the heard list.
    Q_INVOKABLE void addFromCard(const QStringList &words);
    Q_INVOKABLE void removeWord(const QString &word);
    // A text or CSV file: strict UTF-8 of at most 1 MiB, else nothing.
    Q_INVOKABLE void importFile(const QUrl &file);
    Q_INVOKABLE QString exportText() const;
    Q_INVOKABLE void toggleListening();
    // The screen went: the listening ends, the heard words go.
    Q_INVOKABLE void cancel();
    // The offer's button: starts the speech model's download and opens its page.
    Q_INVOKABLE void takeModelOffer();

    // A start or a stop of the listening is under way.
    bool working() const { return m_working > 0; }

Q_SIGNALS:
    void sourcesChanged();
    void vocabularyChanged();
    void heardChanged();
    void suggestionsChanged();
    void earChanged();

private:
    void makeEar(VocabularyEar::Hooks hooks);
    SpeechModelOffer missingModelOffer() const;
    QCoro::Task<> stopAndTake();
    QCoro::Task<> startListening();
    void updateSources();

    QPointer<QObject> m_settings;
    QPointer<Navigation> m_nav;
    QPointer<QObject> m_voice;
    QPointer<MeetingStore> m_meetings;
    QPointer<TaskStore> m_tasks;
    QPointer<PeopleStore> m_people;
    QPointer<QObject> m_speechModels;
    QMetaObject::Connection m_vocabularyWatch;
    QStringList m_heard;
    VocabularySuggestions m_suggestions;
    std::unique_ptr<VocabularyEar> m_ear;
    int m_working = 0;
};

} // namespace dunmar
