// The processing runs of the voice flow: the frame every run shares, the
// note pipeline and the meeting and call pipeline.
#include "voiceflow/VoiceFlow.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "meetings/NoteDigest.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "speech/SentenceSplit.h"
#include "speech/TranscriptCleanup.h"
#include "speech/TurnBuilder.h"
#include "tasks/TaskRules.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace dunmar {

namespace {

int countWords(const QString &text)
{
    return int(text.split(u' ', Qt::SkipEmptyParts).size());
}

QString onDeviceDetail()
{
    return uiText(VoiceFlow::kOnDeviceDetail);
}

QList<VoiceStep> stepList(const QStringList &labels)
{
    QList<VoiceStep> out;
    for (qsizetype i = 0; i < labels.size(); ++i)
        out.append(VoiceStep{int(i), labels[i], {}, VoiceStep::State::Wait});
    return out;
}

QString withVoices(qint64 n)
{
    return QString::number(n) + u' ' + pluralForm(n, "голос", "голоса", "голосов");
}

} // namespace

// ---- pure rules ------------------------------------------------------------

QString VoiceFlow::wordForm(int count, bool english)
{
    return pluralForm(count, "слово", "слова", "слов", english);
}

QString VoiceFlow::voicesText(int n)
{
    return withVoices(n);
}

QString VoiceFlow::insertImportantMarks(const QString &text, QList<int> positions, bool english)
{
    if (positions.isEmpty())
        return text;
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    const QString phrase = english ? QStringLiteral("This is important, urgent.") : QStringLiteral("Это важно, срочно.");
    for (const int p : positions) {
        const qsizetype n = words.size();
        const qsizetype i = std::max(p, 1);
        qsizetype j = std::min(i, n) - 1;
        if (i < n) {
            while (j < n - 1) {
                const QString &w = words[j];
                if (!w.isEmpty() && (w.back() == u'.' || w.back() == u'!' || w.back() == u'?'))
                    break;
                ++j;
            }
        }
        if (j >= 0 && j < n)
            words.insert(j + 1, phrase);
    }
    return words.join(u' ');
}

TaskItem VoiceFlow::tidyTask(TaskItem task)
{
    const QStringList words = task.title.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 13)
        return task;
    task.note = task.note ? *task.note + u'\n' + task.title : task.title;
    task.title = words.mid(0, 10).join(u' ') + u'…';
    return task;
}

QList<TaskItem> VoiceFlow::tidyTasks(QList<TaskItem> tasks)
{
    for (TaskItem &t : tasks)
        t = tidyTask(std::move(t));
    return tasks;
}

QList<speech::Word> VoiceFlow::segmentWords(const LiveSegment &segment)
{
    const QStringList pieces = segment.text.split(u' ', Qt::SkipEmptyParts);
    QList<speech::Word> out;
    if (pieces.isEmpty())
        return out;
    const qsizetype n = pieces.size();
    const double step = std::max(segment.end - segment.start, double(n) * 0.3) / double(n);
    for (qsizetype k = 0; k < n; ++k) {
        const double start = segment.start + double(k) * step;
        out.append(speech::Word{u' ' + pieces[k], start, start + step, std::nullopt});
    }
    return out;
}

QList<speech::Word> VoiceFlow::wordsOfSegments(const QList<LiveSegment> &segments)
{
    QList<speech::Word> out;
    for (const LiveSegment &s : segments)
        out.append(segmentWords(s));
    return out;
}

Speaker VoiceFlow::defaultSpeaker(int index)
{
    return Speaker{index, index == 0 ? uiText("Я") : uiText("Голос %1").arg(index + 1), index};
}

QList<int> VoiceFlow::markPositions(const QList<speech::Word> &words, const QList<double> &times)
{
    QList<int> out;
    for (const double t : times)
        out.append(int(std::count_if(words.begin(), words.end(), [t](const speech::Word &w) { return w.start < t; })));
    return out;
}

QList<int> VoiceFlow::markPositions(int wordCount, double duration, const QList<double> &times)
{
    QList<int> out;
    for (const double t : times)
        out.append(duration > 0 ? int(double(wordCount) * std::clamp(t / duration, 0.0, 1.0)) : wordCount);
    return out;
}

QString VoiceFlow::noteFinishedText(int tasks)
{
    if (tasks == 0)
        return uiText("Заметка разобрана");
    return QString::number(tasks) + u' ' + pluralTasks(tasks) + uiText(" по дням");
}

QString VoiceFlow::meetingFinishedText(const Meeting &meeting, bool isCall)
{
    const qint64 n = meeting.allTasks().size();
    const qint64 m = meeting.stages.size();
    if (isCall)
        return uiText("Сводка звонка · ") + QString::number(n) + u' ' + pluralTasks(n);
    return uiText("План готов · ") + QString::number(n) + u' ' + pluralTasks(n) + uiText(" в ") + QString::number(m)
           + u' ' + pluralForm(m, "этапе", "этапах", "этапах");
}

// ---- the run frame ---------------------------------------------------------

void VoiceFlow::beginBackgroundWork()
{
    if (!m_keptAwake && hooks.keepAwake)
        hooks.keepAwake(true);
    m_keptAwake = true;
}

void VoiceFlow::endBackgroundWork()
{
    if (m_keptAwake && hooks.keepAwake)
        hooks.keepAwake(false);
    m_keptAwake = false;
}

void VoiceFlow::activateStep(int index, const QString &detail)
{
    if (index < 0 || index >= m_steps.size())
        return;
    for (VoiceStep &s : m_steps)
        s.state = s.id < index ? VoiceStep::State::Done : s.id == index ? VoiceStep::State::Active : VoiceStep::State::Wait;
    if (!(detail.isEmpty() && !m_steps[index].detail.isEmpty()))
        m_steps[index].detail = detail;
    Q_EMIT stepsChanged();
}

void VoiceFlow::setStepDetail(int index, const QString &detail)
{
    if (index < 0 || index >= m_steps.size())
        return;
    m_steps[index].detail = detail;
    Q_EMIT stepsChanged();
}

void VoiceFlow::finishSteps()
{
    for (VoiceStep &s : m_steps)
        s.state = VoiceStep::State::Done;
    Q_EMIT stepsChanged();
}

void VoiceFlow::fail(const QString &message)
{
    setPhase(VoicePhase::failed(message));
    endBackgroundWork();
    toast(QStringLiteral("exclamationmark.triangle.fill"), uiText("Не разобрал"), message);
}

void VoiceFlow::processNote()
{
    setPhase(VoicePhase::processing());
    setSteps(stepList({uiText("Расшифровка речи"), uiText("Понимаю смысл и пишу выжимку"), uiText("Собираю задачи и сроки"),
                       uiText("Раскладываю по дням")}));
    cancelRun();
    m_runCancelled = std::make_shared<bool>(false);
    QCoro::connect(runNote(m_runCancelled), this, [] {});
}

Meeting VoiceFlow::newMeetingRecord(const QUuid &id, bool isCall, Meeting::Status status, const std::optional<QString> &contact)
{
    Meeting m;
    m.id = id;
    if (isCall) {
        m.title = contact && !contact->isEmpty() ? *contact : uiText("Звонок");
        m.source = QStringLiteral("call");
    } else if (plannedTitle) {
        m.title = *plannedTitle;
        m.fixedTitle = true;
    } else {
        m.title = uiText("Совещание");
    }
    m.createdAt = Clock::instance().now().addMSecs(-qint64(m_duration * 1000.0));
    m.duration = m_duration;
    m.status = status;
    m.contact = contact;
    plannedTitle.reset();
    return m;
}

void VoiceFlow::processMeeting(const QUuid &id, bool isCall, QList<LiveSegment> liveSegments,
                               std::optional<QString> contact, bool reanalysis)
{
    setPhase(VoicePhase::processing());
    setSteps(stepList({uiText("Расшифровка разговора"), uiText("Различаю голоса"), uiText("Понимаю смысл и пишу выжимку"),
                       uiText("Собираю задачи"), isCall ? uiText("Раскладываю по дням") : uiText("Раскладываю по этапам")}));
    if (m_meetings) {
        if (!m_meetings->find(id)) {
            m_meetings->put(newMeetingRecord(id, isCall, Meeting::Status::Processing, contact));
        } else {
            m_meetings->update(id, [](Meeting &m) {
                m.status = Meeting::Status::Processing;
                m.failure.reset();
            });
        }
    }
    m_meetingID = id;
    Q_EMIT meetingIDChanged();
    m_workID = QUuid::createUuid();
    cancelRun();
    m_runCancelled = std::make_shared<bool>(false);
    QCoro::connect(runMeeting(id, liveSegments, reanalysis, isCall, m_workID, m_runCancelled, contact), this, [] {});
}

void VoiceFlow::ensureMeetingRecord(const QUuid &id, bool isCall, double duration)
{
    if (!m_meetings)
        return;
    if (!m_meetings->find(id)) {
        const double kept = std::exchange(m_duration, duration);
        m_meetings->put(newMeetingRecord(id, isCall, Meeting::Status::Recorded, std::nullopt));
        m_duration = kept;
    } else {
        m_meetings->update(id, [](Meeting &m) { m.status = Meeting::Status::Recorded; });
    }
}

QCoro::Task<> VoiceFlow::prepareOnDeviceModel(int stepIndex)
{
    const QString base = onDeviceDetail();
    if (stepIndex >= 0 && stepIndex < m_steps.size())
        setStepDetail(stepIndex, base + uiText(" · загружаю модель"));
    QPointer<VoiceFlow> self(this);
    if (hooks.loadLite)
        co_await hooks.loadLite();
    if (!self)
        co_return;
    if (stepIndex >= 0 && stepIndex < m_steps.size())
        setStepDetail(stepIndex, base);
    if (hooks.setLiteWords)
        hooks.setLiteWords([self, base](int n) {
            if (!self)
                return;
            for (VoiceStep &s : self->m_steps) {
                if (s.state != VoiceStep::State::Active)
                    continue;
                QString d = s.detail;
                while (!d.isEmpty() && (d.back() == u'·' || d.back() == u' '))
                    d.chop(1);
                if (d.isEmpty())
                    d = base;
                s.detail = d + u' ' + QString(n % 3 + 1, u'·');
                Q_EMIT self->stepsChanged();
                return;
            }
        });
}

void VoiceFlow::keepNoteAsMeeting(const QString &reason)
{
    if (!m_meetings || !m_recordingURL || !QFileInfo::exists(*m_recordingURL))
        return;
    const QString target = m_meetings->audioURL(m_recordingID);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::rename(*m_recordingURL, target)) {
        if (!QFile::copy(*m_recordingURL, target))
            return;
        QFile::remove(*m_recordingURL);
    }
    Meeting m;
    m.id = m_recordingID;
    m.title = uiText("Заметка");
    m.createdAt = Clock::instance().now().addMSecs(-qint64(m_duration * 1000.0));
    m.duration = m_duration;
    m.status = Meeting::Status::Recorded;
    m.failure = reason;
    m_meetings->put(m);
    m_recordingURL.reset(); // a later close deletes nothing
    platform::log(QStringLiteral("заметка сохранена записью: ") + reason);
}

// ---- the note pipeline -----------------------------------------------------

QCoro::Task<> VoiceFlow::runNote(std::shared_ptr<bool> cancelled)
{
    QPointer<VoiceFlow> self(this);
    const auto gone = [&] { return !self || *cancelled; };
    const VoicePreferences p = prefs();
    const bool english = hooks.englishApp && hooks.englishApp();

    // 1. The transcript.
    activateStep(0, {});
    const QString live = m_transcript.plainText();
    QString transcript;
    QList<int> positions = m_markerWords;
    bool fromFile = false;
    QString fileFailure;
    if (p.ownServer && m_recordingURL && hooks.ownServer) {
        setStepDetail(0, uiText("на своём сервере"));
        std::optional<QString> text;
        {
            auto asked = hooks.ownServer(*m_recordingURL, p.serverURL);
            text = co_await asked;
        }
        if (gone())
            co_return;
        if (text) {
            transcript = *text;
            positions = markPositions(countWords(transcript), m_duration, m_markerTimes);
        } else {
            setStepDetail(0, uiText("сервер не ответил — беру живой текст"));
            transcript = live;
        }
    } else if (countWords(live) < 3 && m_recordingURL) {
        fromFile = true;
        SpeechModelState state = hooks.speechState ? hooks.speechState() : SpeechModelState::missing();
        if (state.kind != SpeechModelState::Kind::Ready) {
            // The model is fetched first: now when the network allows it, else
            // the note waits for Wi-Fi and is kept.
            const bool mayFetch = (hooks.speechCellularOK && hooks.speechCellularOK()) || (hooks.unmetered && hooks.unmetered());
            if (!mayFetch || !hooks.downloadSpeech) {
                setStepDetail(0, uiText("модель речи скачается по Wi‑Fi"));
                fileFailure = voiceFailure::needsWiFi();
                m_needsSpeechModel = true;
            } else {
                setStepDetail(0, uiText("скачиваю модель речи"));
                co_await hooks.downloadSpeech();
                if (gone())
                    co_return;
                state = hooks.speechState ? hooks.speechState() : SpeechModelState::missing();
                if (state.kind != SpeechModelState::Kind::Ready)
                    fileFailure = speechModelFailure(state);
            }
        }
        if (fileFailure.isEmpty() && hooks.transcribe) {
            setStepDetail(0, uiText("читаю запись"));
            FileTranscript read;
            {
                auto reading = hooks.transcribe(*m_recordingURL, m_duration, recognitionWords(), [self](int percent) {
                    if (self && !self->m_steps.isEmpty() && self->m_steps[0].state == VoiceStep::State::Active)
                        self->setStepDetail(0, QString::number(percent) + u'%');
                });
                read = co_await reading;
            }
            if (gone())
                co_return;
            const QList<speech::Word> &words = read.words;
            if (read.error)
                fileFailure = read.error->isEmpty() ? voiceFailure::empty() : *read.error;
            if (fileFailure.isEmpty()) {
                QString joined;
                for (const speech::Word &w : words)
                    joined += w.text;
                transcript = joined.trimmed();
                positions = markPositions(words, m_markerTimes);
            }
        } else if (fileFailure.isEmpty()) {
            fileFailure = voiceFailure::empty();
        }
    } else {
        transcript = live;
    }
    if (fromFile && !fileFailure.isEmpty()) {
        keepNoteAsMeeting(fileFailure);
        if (m_needsSpeechModel)
            waitForSpeechModel(m_recordingID);
        fail(fileFailure);
        co_return;
    }

    // 2. Text preparation.
    const QString marked = insertImportantMarks(transcript, positions, english);
    const CleanedText cleaned = cleanTranscript(marked, p.fillers, p.removeFillers);
    const int words = countWords(cleaned.text);
    if (words == 0) {
        fail(uiText("Ничего не расслышал"));
        co_return;
    }
    m_noteRaw = transcript;
    m_noteClean = cleaned.text;
    setStepDetail(0, QString::number(words) + u' ' + wordForm(words, english));
    co_await sleepFor(300);
    if (gone())
        co_return;

    // 3. The digest.
    const QString label = uiText("Голосовая заметка");
    QStringList pieces = splitSentences(cleaned.text);
    if (pieces.isEmpty())
        pieces = {cleaned.text};
    const auto progressTo = [self](QString fallback) {
        return [self, fallback](int stage, const QString &detail) {
            if (self)
                self->activateStep(stage, detail.isEmpty() ? fallback : detail);
        };
    };
    activateStep(1, {});
    if (hooks.refreshCloud)
        co_await hooks.refreshCloud();
    if (gone())
        co_return;
    std::optional<NoteDigest::Result> digest;
    bool rules = false;
    const auto onDevice = [&]() -> QCoro::Task<std::optional<NoteDigest::Result>> {
        TextModel *lite = hooks.lite ? hooks.lite() : nullptr;
        if (!lite)
            co_return std::nullopt;
        co_await prepareOnDeviceModel(1);
        if (gone())
            co_return std::nullopt;
        std::optional<NoteDigest::Result> answer;
        {
            auto digesting = NoteDigest::digest(pieces, *lite, label, progressTo(onDeviceDetail()), [cancelled] { return *cancelled; });
            answer = co_await digesting;
        }
        if (hooks.setLiteWords)
            hooks.setLiteWords({});
        co_return answer;
    };
    const std::optional<VoiceTextModel> own = hooks.ownModel ? hooks.ownModel() : std::nullopt;
    if (own && own->model) {
        setStepDetail(1, uiText("вашей моделью · ") + own->name);
        {
            auto digesting = NoteDigest::digest(pieces, *own->model, label, progressTo({}), [cancelled] { return *cancelled; });
            digest = co_await digesting;
        }
        if (gone())
            co_return;
        if (!digest) {
            const QString error = own->lastError ? own->lastError() : QString();
            setStepDetail(1, error.isEmpty() ? uiText("модель не ответила") : error);
            rules = true;
        }
    } else {
        bool allowed = false;
        const bool cloudReady = hooks.cloudAvailable && hooks.cloudAvailable() && hooks.reachable && hooks.reachable();
        if (cloudReady && hooks.cloudConsent) {
            allowed = co_await hooks.cloudConsent();
            if (gone())
                co_return;
        }
        const std::optional<VoiceTextModel> cloud = allowed && hooks.cloudModel ? hooks.cloudModel() : std::nullopt;
        if (cloud && cloud->model) {
            setStepDetail(1, uiText("в облаке"));
            {
                auto digesting = NoteDigest::digest(pieces, *cloud->model, label, progressTo(uiText("в облаке")),
                                                    [cancelled] { return *cancelled; });
                digest = co_await digesting;
            }
            if (gone())
                co_return;
            if (!digest) {
                digest = co_await onDevice();
                if (gone())
                    co_return;
                if (!digest) {
                    const QString error = cloud->lastError ? cloud->lastError() : QString();
                    setStepDetail(1, error.isEmpty() ? uiText("облако не ответило") : error);
                    rules = true;
                }
            }
        } else if (hooks.lite && hooks.lite()) {
            digest = co_await onDevice();
            if (gone())
                co_return;
            rules = !digest;
        } else {
            setStepDetail(1, uiText("без облака, по правилам"));
            if (hooks.explainDeviceOnly)
                hooks.explainDeviceOnly();
            rules = true;
        }
    }
    QString summary;
    QList<TaskItem> tasks;
    if (digest && !rules) {
        summary = digest->summary;
        tasks = digest->tasks;
    } else {
        summary = cleaned.text;
        tasks = extractTasksByRules(cleaned.text, label);
    }

    // 4. Tasks.
    tasks = tidyTasks(tasks);
    activateStep(2, tasks.isEmpty() ? uiText("дел не нашёл") : QString::number(tasks.size()) + u' ' + pluralTasks(tasks.size()));
    co_await sleepFor(300);
    if (gone())
        co_return;

    // 5. Layout.
    activateStep(3, {});
    const QList<TaskItem> laid = m_tasks ? m_tasks->layOutByDays(tasks, 3) : tasks;
    QSet<QDate> days;
    const QTimeZone zone = Clock::instance().timeZone();
    for (const TaskItem &t : laid)
        if (t.dueDate)
            days.insert(t.dueDate->toTimeZone(zone).date());
    if (!days.isEmpty())
        setStepDetail(3, uiText("на ") + QString::number(days.size()) + u' ' + pluralDays(days.size()));
    co_await sleepFor(350);
    if (gone())
        co_return;

    // 6. The result.
    finishSteps();
    m_noteResult = NoteResult{summary, laid, m_duration, cleaned.fillersRemoved + m_transcript.fillerCount()};
    Q_EMIT noteResultChanged();
    co_await sleepFor(300);
    if (gone())
        co_return;
    setPhase(VoicePhase::result());
    if (hooks.finished)
        hooks.finished(VoiceKind::Note, noteFinishedText(int(laid.size())), std::nullopt);
    endBackgroundWork();
}

// ---- the meeting and call pipeline -----------------------------------------

QCoro::Task<> VoiceFlow::runMeeting(QUuid id, QList<LiveSegment> live, bool reanalysis, bool isCall, QUuid workID,
                                    std::shared_ptr<bool> cancelled, std::optional<QString> contact)
{
    Q_UNUSED(contact);
    QPointer<VoiceFlow> self(this);
    QString error;
    std::optional<Meeting> done;
    {
        auto steps = runMeetingSteps(id, live, reanalysis, cancelled, &error);
        done = co_await steps;
    }
    if (!self)
        co_return;
    if (!done) {
        if (m_workID != workID)
            co_return;
        const bool wasCancelled = *cancelled || error.isEmpty();
        // Without the speech model the recording waits, like a call kept for later.
        const bool waits = !wasCancelled && m_needsSpeechModel;
        if (m_meetings && m_meetings->find(id))
            m_meetings->update(id, [&](Meeting &m) {
                if (wasCancelled) {
                    m.status = Meeting::Status::Recorded;
                } else {
                    m.status = waits ? Meeting::Status::Recorded : Meeting::Status::Failed;
                    m.failure = error;
                }
            });
        if (waits)
            waitForSpeechModel(id);
        if (!wasCancelled)
            fail(error);
        else
            endBackgroundWork();
        co_return;
    }
    if (*cancelled)
        co_return;
    finishSteps();
    co_await sleepFor(400);
    if (!self || *cancelled)
        co_return;
    setPhase(VoicePhase::result());
    const Meeting stored = m_meetings && m_meetings->find(id) ? *m_meetings->find(id) : *done;
    if (hooks.finished)
        hooks.finished(isCall ? VoiceKind::Call : VoiceKind::Meeting, meetingFinishedText(stored, isCall), id);
    endBackgroundWork();
}

QCoro::Task<std::optional<Meeting>> VoiceFlow::runMeetingSteps(QUuid id, QList<LiveSegment> live, bool reanalysis,
                                                              std::shared_ptr<bool> cancelled, QString *error)
{
    QPointer<VoiceFlow> self(this);
    const auto gone = [&] { return !self || *cancelled || !m_meetings; };
    if (gone())
        co_return std::nullopt;
    const VoicePreferences p = prefs();
    const QString audio = m_meetings->audioURL(id);
    activateStep(0, {});

    const Meeting *stored = m_meetings->find(id);
    if (reanalysis && stored && !stored->turns.isEmpty()) {
        setStepDetail(0, uiText("уже готово"));
        activateStep(1, {});
        const int n = std::max<int>(1, int(stored->speakers.size()));
        setStepDetail(1, withVoices(n));
        const QList<Turn> turns = stored->turns;
        const std::optional<Meeting> planned = co_await planMeeting(id, turns, n, cancelled);
        co_return planned;
    }

    QList<speech::Word> words = wordsOfSegments(live);
    const int minimum = liveMinimum(m_duration);
    bool chosen = false;
    if (p.ownServer && hooks.ownServer) {
        std::optional<QString> text;
        {
            auto asked = hooks.ownServer(audio, p.serverURL);
            text = co_await asked;
        }
        if (gone())
            co_return std::nullopt;
        if (text) {
            setStepDetail(0, uiText("на своём сервере"));
            words = segmentWords(LiveSegment{0, m_duration, *text});
            chosen = true;
        }
    }
    if (!chosen && words.size() >= minimum) {
        setStepDetail(0, QString::number(words.size()) + u' ' + wordForm(int(words.size()), false) + uiText(" · во время записи"));
        chosen = true;
    }
    if (!chosen) {
        SpeechModelState state = hooks.speechState ? hooks.speechState() : SpeechModelState::missing();
        if (state.kind == SpeechModelState::Kind::Ready && hooks.transcribe) {
            setStepDetail(0, QStringLiteral("0%"));
            FileTranscript read;
            {
                auto reading = hooks.transcribe(audio, m_duration, recognitionWords(), [self](int percent) {
                    if (self && !self->m_steps.isEmpty() && self->m_steps[0].state == VoiceStep::State::Active)
                        self->setStepDetail(0, QString::number(std::min(percent, 100)) + u'%');
                });
                read = co_await reading;
            }
            if (gone())
                co_return std::nullopt;
            if (read.error) {
                *error = read.error->isEmpty() ? voiceFailure::empty() : *read.error;
                co_return std::nullopt;
            }
            words = read.words;
        } else {
            setStepDetail(0, live.isEmpty() ? uiText("модель речи ещё качается") : uiText("из живого текста"));
            if (words.isEmpty()) {
                const bool mayFetch = (hooks.speechCellularOK && hooks.speechCellularOK()) || (hooks.unmetered && hooks.unmetered());
                if (!mayFetch) {
                    setStepDetail(0, uiText("модель речи скачается по Wi‑Fi"));
                    *error = voiceFailure::needsWiFi();
                    m_needsSpeechModel = true;
                    co_return std::nullopt;
                }
                setStepDetail(0, uiText("скачиваю модель речи"));
                if (hooks.downloadSpeech)
                    co_await hooks.downloadSpeech();
                if (gone())
                    co_return std::nullopt;
                state = hooks.speechState ? hooks.speechState() : SpeechModelState::missing();
                if (state.kind != SpeechModelState::Kind::Ready || !hooks.transcribe) {
                    *error = speechModelFailure(state);
                    co_return std::nullopt;
                }
                FileTranscript read;
                {
                    auto reading = hooks.transcribe(audio, m_duration, recognitionWords(), {});
                    read = co_await reading;
                }
                if (gone())
                    co_return std::nullopt;
                if (read.error) {
                    *error = read.error->isEmpty() ? voiceFailure::empty() : *read.error;
                    co_return std::nullopt;
                }
                words = read.words;
            }
        }
    }
    if (words.isEmpty()) {
        *error = voiceFailure::empty();
        co_return std::nullopt;
    }
    if (hooks.releaseSpeech)
        hooks.releaseSpeech();
    activateStep(1, {});
    DiarizeResult spans;
    if (hooks.diarize) {
        auto separating = hooks.diarize(audio, m_duration);
        spans = co_await separating;
        if (gone())
            co_return std::nullopt;
    } else {
        spans.outcome = DiarizeResult::Outcome::Failed;
        spans.error = QStringLiteral("нет разделения голосов");
    }
    if (spans.outcome == DiarizeResult::Outcome::Separated && !spans.spans.isEmpty()) {
        words = TurnBuilder::unifySentences(TurnBuilder::assignSpeakers(words, spans.spans));
        if (std::none_of(words.begin(), words.end(), [](const speech::Word &w) { return w.speaker.has_value(); }))
            for (speech::Word &w : words)
                w.speaker = 0;
    } else {
        if (spans.outcome == DiarizeResult::Outcome::Failed)
            platform::log(QStringLiteral("голоса не различены — ") + spans.error);
        for (speech::Word &w : words)
            w.speaker = 0;
    }
    QList<Turn> turns = TurnBuilder::build(words).first;
    turns = TurnBuilder::dropMinorSpeakers(TurnBuilder::smooth(turns), 3);
    if (turns.isEmpty()) {
        *error = voiceFailure::empty();
        co_return std::nullopt;
    }
    QList<qint64> voices;
    for (const Turn &t : turns)
        if (!voices.contains(t.speaker))
            voices.append(t.speaker);
    std::sort(voices.begin(), voices.end());
    for (Turn &t : turns) {
        t.speaker = voices.indexOf(t.speaker);
        for (const double m : m_markerTimes)
            if (t.start - 2 <= m && m <= t.end + 4)
                t.marked = true;
    }
    const int k = int(voices.size());
    QList<Speaker> speakers;
    const Meeting *current = m_meetings->find(id);
    for (int i = 0; i < k; ++i) {
        Speaker s = defaultSpeaker(i);
        if (current)
            if (const auto old = current->speaker(i))
                s.name = old->name;
        speakers.append(s);
    }
    setStepDetail(1, withVoices(k));
    if (m_meetings->find(id))
        m_meetings->update(id, [&](Meeting &m) {
            m.turns = turns;
            m.speakers = speakers;
        });
    const std::optional<Meeting> planned = co_await planMeeting(id, turns, k, cancelled);
    co_return planned;
}

QCoro::Task<std::optional<Meeting>> VoiceFlow::planMeeting(QUuid id, QList<Turn> turns, int voices,
                                                          std::shared_ptr<bool> cancelled)
{
    QPointer<VoiceFlow> self(this);
    const auto gone = [&] { return !self || *cancelled || !m_meetings; };
    activateStep(2, {});
    if (hooks.refreshCloud)
        co_await hooks.refreshCloud();
    if (gone())
        co_return std::nullopt;
    const auto progressTo = [self](QString fallback) {
        return [self, fallback](int index, const QString &detail) {
            if (self)
                self->activateStep(index + 2, detail.isEmpty() ? fallback : detail);
        };
    };
    const auto stop = [cancelled] { return *cancelled; };
    std::optional<MeetingPlanner::Result> result;
    const std::optional<VoiceTextModel> own = hooks.ownModel ? hooks.ownModel() : std::nullopt;
    if (own && own->model) {
        setStepDetail(2, uiText("вашей моделью"));
        auto planning = MeetingPlanner::plan(turns, voices, *own->model, 4000, progressTo(uiText("вашей моделью")), stop);
        result = co_await planning;
    } else if (hooks.cloudAvailable && hooks.cloudAvailable() && hooks.reachable && hooks.reachable()) {
        bool allowed = false;
        if (hooks.cloudConsent)
            allowed = co_await hooks.cloudConsent();
        if (gone())
            co_return std::nullopt;
        const std::optional<VoiceTextModel> cloud = allowed && hooks.cloudModel ? hooks.cloudModel() : std::nullopt;
        if (cloud && cloud->model) {
            setStepDetail(2, uiText("в облаке"));
            auto planning = MeetingPlanner::plan(turns, voices, *cloud->model, 4000, progressTo(uiText("в облаке")), stop);
            result = co_await planning;
        }
    }
    if (gone())
        co_return std::nullopt;
    if (!result) {
        if (TextModel *lite = hooks.lite ? hooks.lite() : nullptr) {
            co_await prepareOnDeviceModel(2);
            if (gone())
                co_return std::nullopt;
            auto planning = MeetingPlanner::plan(turns, voices, *lite, 1200, progressTo(onDeviceDetail()), stop);
            result = co_await planning;
            if (hooks.setLiteWords)
                hooks.setLiteWords({});
        }
    }
    if (gone())
        co_return std::nullopt;
    const bool cloudOff = hooks.mayUseCloud && !hooks.mayUseCloud();
    if (!m_meetings->find(id))
        co_return std::nullopt; // the record went: an empty run
    m_meetings->update(id, [&](Meeting &m) { applyPlan(m, result, cloudOff); });
    co_return *m_meetings->find(id);
}

void VoiceFlow::applyPlan(Meeting &meeting, const std::optional<MeetingPlanner::Result> &result, bool cloudOffByChoice) const
{
    if (result) {
        const bool keepTitle = meeting.fixedTitle.value_or(false)
                               || (meeting.source == QStringLiteral("call") && meeting.contact.has_value());
        if (!keepTitle)
            meeting.title = result->title;
        meeting.summary = result->summary;
        meeting.decisions = result->decisions;
        meeting.questions = result->questions;
        meeting.stages = result->stages;
    } else if (cloudOffByChoice) {
        meeting.summary = uiText("Облачный ИИ выключен в Настройки → Конфиденциальность — ниже полная расшифровка по голосам. План "
                                 "соберёт Дунмар Лайт на устройстве или ваша модель — потом нажмите «Разобрать заново».");
    } else if (!(hooks.cloudAvailable && hooks.cloudAvailable())) {
        meeting.summary = uiText("Облако Дунмара не подключено — ниже полная расшифровка по голосам. Подключите облако в настройках "
                                 "и повторите разбор.");
    } else {
        meeting.summary = uiText("Облако не ответило — ниже полная расшифровка по голосам. Разбор можно повторить.");
    }
    meeting.status = Meeting::Status::Ready;
}

} // namespace dunmar
