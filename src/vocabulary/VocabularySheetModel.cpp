#include "vocabulary/VocabularySheetModel.h"

#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "speech/SpeechModels.h"
#include "tasks/TaskStore.h"
#include "vocabulary/VocabularyWords.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QStringDecoder>

namespace dunmar {

namespace {

// The texts suggestions read, in order, up to the limit.
QStringList suggestionTexts(const MeetingStore *meetings, const TaskStore *tasks)
{
    QStringList texts;
    const auto full = [&] { return texts.size() >= vocabulary::kMaxTexts; };
    if (meetings)
        for (const Meeting &m : meetings->meetings())
            for (const Turn &t : m.turns) {
                if (full())
                    return texts;
                texts.append(t.text);
            }
    if (tasks)
        for (const TaskItem &t : tasks->tasks()) {
            if (full())
                return texts;
            texts.append(t.title);
        }
    if (meetings)
        for (const Meeting &m : meetings->meetings())
            for (const PlanTask &t : m.allTasks()) {
                if (full())
                    return texts;
                texts.append(t.title);
            }
    return texts;
}

} // namespace

namespace vocabulary {

QStringList listOf(const QObject *settings)
{
    return settings ? settings->property("vocabulary").toStringList() : QStringList();
}

void addWord(QObject *settings, const QString &word)
{
    if (settings)
        QMetaObject::invokeMethod(settings, "addVocabularyWord", Q_ARG(QString, word));
}

void removeWord(QObject *settings, const QString &word)
{
    if (settings)
        QMetaObject::invokeMethod(settings, "removeVocabularyWord", Q_ARG(QString, word));
}

QMetaObject::Connection watch(QObject *settings, QObject *receiver, std::function<void()> changed)
{
    if (!settings)
        return {};
    const QMetaObject *meta = settings->metaObject();
    const int index = meta->indexOfProperty("vocabulary");
    if (index < 0 || !meta->property(index).hasNotifySignal())
        return {};
    // A functor cannot be connected to a signal known only by index; an
    // object of our own forwards it.
    auto *relay = new VocabularyRelay(std::move(changed), receiver);
    return QObject::connect(settings, meta->property(index).notifySignal(), relay,
                            relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()")));
}

} // namespace vocabulary

VocabularySuggestions::VocabularySuggestions(QObject *parent) : QObject(parent) {}

void VocabularySuggestions::setSources(MeetingStore *meetings, TaskStore *tasks, PeopleStore *people,
                                       QObject *settings)
{
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_meetings = meetings;
    m_tasks = tasks;
    m_people = people;
    m_settings = settings;
    if (meetings)
        m_watch << connect(meetings, &MeetingStore::meetingsChanged, this, &VocabularySuggestions::invalidate);
    if (tasks)
        m_watch << connect(tasks, &TaskStore::tasksChanged, this, &VocabularySuggestions::invalidate);
    if (people)
        m_watch << connect(people, &PeopleStore::peopleChanged, this, &VocabularySuggestions::invalidate);
    m_watch << vocabulary::watch(settings, this, [this] { invalidate(); });
    invalidate();
}

void VocabularySuggestions::invalidate()
{
    m_dirty = true;
    Q_EMIT changed();
}

QStringList VocabularySuggestions::words()
{
    if (!m_dirty)
        return m_words;
    m_dirty = false;
    ++m_computations;
    m_words = vocabulary::suggestions(suggestionTexts(m_meetings, m_tasks),
                                      vocabulary::listOf(m_settings),
                                      m_people ? m_people->names() : QStringList(), appLanguageIsEnglish());
    return m_words;
}

VocabularySheetModel::VocabularySheetModel(QObject *parent) : QObject(parent)
{
    connect(&m_suggestions, &VocabularySuggestions::changed, this, &VocabularySheetModel::suggestionsChanged);
    QPointer<VocabularySheetModel> self(this);
    makeEar({
        [self](QStringList words) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
            auto *models = self ? qobject_cast<SpeechModels *>(self->m_speechModels.data()) : nullptr;
            auto factory = whisperLiveFactory(models, appLanguageIsEnglish);
            auto engine = co_await factory(std::move(words));
            co_return engine;
        },
        makeMicrophoneInput,
        [self] {
            auto *models = self ? qobject_cast<SpeechModels *>(self->m_speechModels.data()) : nullptr;
            return models && models->whisper().kind == SpeechModelState::Kind::Ready;
        },
    });
}

VocabularySheetModel::~VocabularySheetModel()
{
    if (m_ear)
        m_ear->cancel();
}

void VocabularySheetModel::makeEar(VocabularyEar::Hooks hooks)
{
    if (m_ear)
        m_ear->cancel();
    m_ear = std::make_unique<VocabularyEar>(std::move(hooks));
    connect(m_ear.get(), &VocabularyEar::changed, this, &VocabularySheetModel::earChanged);
    Q_EMIT earChanged();
}

void VocabularySheetModel::setEarHooks(VocabularyEar::Hooks hooks)
{
    makeEar(std::move(hooks));
}

void VocabularySheetModel::setSettingsObject(QObject *settings)
{
    if (m_settings == settings)
        return;
    disconnect(m_vocabularyWatch);
    m_settings = settings;
    m_vocabularyWatch = vocabulary::watch(settings, this, [this] { Q_EMIT vocabularyChanged(); });
    updateSources();
    Q_EMIT vocabularyChanged();
}

void VocabularySheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT sourcesChanged();
}

void VocabularySheetModel::setVoice(QObject *voice)
{
    if (m_voice == voice)
        return;
    m_voice = voice;
    Q_EMIT sourcesChanged();
}

QObject *VocabularySheetModel::meetingsObject() const { return m_meetings; }
void VocabularySheetModel::setMeetingsObject(QObject *store)
{
    m_meetings = qobject_cast<MeetingStore *>(store);
    updateSources();
}
QObject *VocabularySheetModel::tasksObject() const { return m_tasks; }
void VocabularySheetModel::setTasksObject(QObject *store)
{
    m_tasks = qobject_cast<TaskStore *>(store);
    updateSources();
}
QObject *VocabularySheetModel::peopleObject() const { return m_people; }
void VocabularySheetModel::setPeopleObject(QObject *store)
{
    m_people = qobject_cast<PeopleStore *>(store);
    updateSources();
}

void VocabularySheetModel::setSpeechModels(QObject *models)
{
    if (m_speechModels == models)
        return;
    if (m_speechModels)
        disconnect(m_speechModels, nullptr, this, nullptr);
    m_speechModels = models;
    if (auto *speech = qobject_cast<SpeechModels *>(models)) {
        connect(speech, &SpeechModels::whisperBytesChanged, this, &VocabularySheetModel::earChanged);
        connect(speech, &SpeechModels::whisperChanged, this, [this, speech] {
            // The model came: its offer goes.
            if (m_ear && m_ear->modelMissing() && speech->whisper().kind == SpeechModelState::Kind::Ready)
                m_ear->clearError();
            Q_EMIT earChanged();
        });
    }
    Q_EMIT sourcesChanged();
}

void VocabularySheetModel::updateSources()
{
    m_suggestions.setSources(m_meetings, m_tasks, m_people, m_settings);
    Q_EMIT sourcesChanged();
}

QStringList VocabularySheetModel::vocabulary() const
{
    return vocabulary::listOf(m_settings);
}

QString VocabularySheetModel::listCaption() const
{
    return uiText("В словаре · ") + QString::number(vocabulary().size());
}

QStringList VocabularySheetModel::suggestions()
{
    return m_suggestions.words();
}

bool VocabularySheetModel::listening() const { return m_ear && m_ear->listening(); }
QString VocabularySheetModel::earText() const
{
    if (listening())
        return m_ear->live().isEmpty() ? uiText("Слушаю — называйте слова через паузу") : m_ear->live();
    return uiText("Нажмите и назовите слова — запомню");
}
QString VocabularySheetModel::earError() const
{
    if (m_ear && m_ear->modelMissing())
        return missingModelOffer().message;
    return m_ear ? m_ear->error() : QString();
}
QString VocabularySheetModel::modelOffer() const
{
    return m_ear && m_ear->modelMissing() ? missingModelOffer().action : QString();
}

SpeechModelOffer VocabularySheetModel::missingModelOffer() const
{
    const auto *models = qobject_cast<const SpeechModels *>(m_speechModels.data());
    if (!models)
        return speechModelOffer({}, std::nullopt);
    const SpeechModelState state = models->whisper();
    return speechModelOffer(state.kind == SpeechModelState::Kind::Failed ? state.message : QString(),
                            models->whisperBytes());
}

void VocabularySheetModel::takeModelOffer()
{
    if (!m_ear || !m_ear->modelMissing())
        return;
    if (auto *models = qobject_cast<SpeechModels *>(m_speechModels.data()))
        QCoro::connect(models->ensureWhisper(false), models, [] {});
    m_ear->clearError();
    // The download shows on the speech model's page.
    if (m_nav)
        m_nav->openSpeechModelPage();
}
QString VocabularySheetModel::voiceButtonTitle() const
{
    return listening() ? uiText("Готово") : uiText("Говорить");
}

QUrl VocabularySheetModel::pickFolder() const
{
    return QUrl::fromLocalFile(QDir::homePath());
}

void VocabularySheetModel::add(const QStringList &words)
{
    if (!m_settings)
        return;
    const qsizetype before = vocabulary().size();
    for (const QString &w : words)
        vocabulary::addWord(m_settings, w);
    const qsizetype added = vocabulary().size() - before;
    if (added > 0 && m_nav)
        m_nav->showNotice(QStringLiteral("character.book.closed"), vocabulary::addedNotice(added));
}

void VocabularySheetModel::addPasted(const QString &text)
{
    add(vocabulary::split(text));
}

bool VocabularySheetModel::canAdd(const QString &pasted)
{
    return !pasted.trimmed().isEmpty();
}

void VocabularySheetModel::addFromCard(const QStringList &words)
{
    add(words);
    const qsizetype before = m_heard.size();
    m_heard.removeIf([&](const QString &w) { return words.contains(w); });
    if (m_heard.size() != before)
        Q_EMIT heardChanged();
}

void VocabularySheetModel::removeWord(const QString &word)
{
    vocabulary::removeWord(m_settings, word);
}

void VocabularySheetModel::importFile(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    QFile f(file.toLocalFile());
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return;
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return;
    add(vocabulary::split(text));
}

QString VocabularySheetModel::exportText() const
{
    return vocabulary::exportText(vocabulary());
}

void VocabularySheetModel::toggleListening()
{
    if (!m_ear || m_ear->starting())
        return;
    if (m_ear->listening()) {
        QCoro::connect(stopAndTake(), this, [] {});
        return;
    }
    auto *flow = qobject_cast<VoiceFlow *>(m_voice.data());
    const bool recording = busy ? busy() : (flow && flow->isBusy());
    if (recording) {
        if (m_nav)
            m_nav->showNotice(QStringLiteral("mic.slash"), uiText("Сейчас идёт запись — словарь после неё"));
        return;
    }
    QCoro::connect(startListening(), this, [] {});
}

QCoro::Task<> VocabularySheetModel::startListening()
{
    QPointer<VocabularySheetModel> self(this);
    ++m_working;
    const QStringList words = vocabulary();
    co_await m_ear->start(words);
    if (self)
        --m_working;
}

QCoro::Task<> VocabularySheetModel::stopAndTake()
{
    QPointer<VocabularySheetModel> self(this);
    ++m_working;
    const QStringList terms = co_await m_ear->stop();
    if (!self)
        co_return;
    --m_working;
    const QStringList heard = vocabulary::fresh(m_heard + terms, vocabulary());
    if (heard != m_heard) {
        m_heard = heard;
        Q_EMIT heardChanged();
    }
}

void VocabularySheetModel::cancel()
{
    if (m_ear)
        m_ear->cancel();
    if (!m_heard.isEmpty()) {
        m_heard.clear();
        Q_EMIT heardChanged();
    }
}

} // namespace dunmar
