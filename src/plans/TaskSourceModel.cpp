#include "plans/TaskSourceModel.h"

#include "kit/UiText.h"
#include "meetings/ClipPlayer.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "plans/PlanLines.h"
#include "platform/Paths.h"
#include "platform/Retarget.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace dunmar {

namespace {

TaskSourceModel::RecogniserSource &sourceSlot()
{
    static TaskSourceModel::RecogniserSource slot;
    return slot;
}

QCoro::Task<quoteLocator::Recogniser> currentRecogniser()
{
    const TaskSourceModel::RecogniserSource source = sourceSlot();
    if (!source)
        co_return quoteLocator::Recogniser();
    co_return co_await source();
}

} // namespace

TaskSourceModel::TaskSourceModel(QObject *parent) : QObject(parent) {}

TaskSourceModel::~TaskSourceModel() = default;

void TaskSourceModel::setRecogniserSource(RecogniserSource source)
{
    sourceSlot() = std::move(source);
}

void TaskSourceModel::setRecogniser(quoteLocator::Recogniser recogniser)
{
    if (!recogniser) {
        sourceSlot() = {};
        return;
    }
    sourceSlot() = [recogniser = std::move(recogniser)]() -> QCoro::Task<quoteLocator::Recogniser> {
        co_return recogniser;
    };
}

void TaskSourceModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

void TaskSourceModel::setMeetings(MeetingStore *meetings)
{
    if (!retarget(this, m_meetings, meetings))
        return;
    m_turnAt.reset();
    if (meetings)
        connect(meetings, &MeetingStore::meetingsChanged, this, &TaskSourceModel::changed);
    Q_EMIT changed();
}

QString TaskSourceModel::meetingId() const
{
    return m_meetingId.isNull() ? QString() : m_meetingId.toString(QUuid::WithoutBraces);
}

void TaskSourceModel::setMeetingId(const QString &id)
{
    if (QUuid(id) == m_meetingId)
        return;
    m_meetingId = QUuid(id);
    m_exact.reset();
    m_turnAt.reset();
    Q_EMIT changed();
}

QString TaskSourceModel::taskId() const
{
    return m_taskId.isNull() ? QString() : m_taskId.toString(QUuid::WithoutBraces);
}

void TaskSourceModel::setTaskId(const QString &id)
{
    if (QUuid(id) == m_taskId)
        return;
    m_taskId = QUuid(id);
    m_exact.reset();
    Q_EMIT changed();
}

void TaskSourceModel::setPlayer(ClipPlayer *player)
{
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player)
        connect(m_player, &ClipPlayer::playingChanged, this, &TaskSourceModel::changed);
    Q_EMIT changed();
}

ClipPlayer &TaskSourceModel::player() const
{
    if (!m_player)
        const_cast<TaskSourceModel *>(this)->setPlayer(&ClipPlayer::shared());
    return *m_player;
}

const Meeting *TaskSourceModel::meeting() const
{
    return m_meetings && !m_meetingId.isNull() ? m_meetings->find(m_meetingId) : nullptr;
}

std::optional<PlanTask> TaskSourceModel::task() const
{
    if (const Meeting *m = meeting())
        for (const PlanStage &s : m->stages)
            for (const PlanTask &t : s.tasks)
                if (t.id == m_taskId)
                    return t;
    return std::nullopt;
}

std::optional<Turn> TaskSourceModel::turn() const
{
    const Meeting *m = meeting();
    const std::optional<PlanTask> t = task();
    if (!m || !t)
        return std::nullopt;
    // The record's revision stands for the meeting: its turn is looked up
    // once per change, not once per property.
    const quint64 revision = m_meetings->revision(m_meetingId);
    if (!m_turnAt || m_turnAt->revision != revision || m_turnAt->task != m_taskId)
        m_turnAt = TurnAt{revision, m_taskId, m_meetings->turnIndex(*m)->sourceTurn(*t)};
    if (const auto index = m_turnAt->index; index && *index >= 0 && *index < m->turns.size())
        return m->turns[*index];
    return std::nullopt;
}

QString TaskSourceModel::audioPath() const
{
    return m_meetings ? m_meetings->audioURL(m_meetingId) : QString();
}

QString TaskSourceModel::detail() const
{
    const auto t = task();
    return t && t->detail ? *t->detail : QString();
}

bool TaskSourceModel::noteShown() const
{
    const auto t = task();
    return t && !hasTurn() && !t->detail;
}

QString TaskSourceModel::speakerName() const
{
    const auto tr = turn();
    const Meeting *m = meeting();
    return tr && m ? planLines::speakerName(*m, tr->speaker) : QString();
}

QVariant TaskSourceModel::speakerColor() const
{
    const auto tr = turn();
    const Meeting *m = meeting();
    if (!tr || !m)
        return {};
    if (const auto s = m->speaker(tr->speaker))
        return s->color;
    return {};
}

QString TaskSourceModel::time() const
{
    const auto tr = turn();
    return tr ? tr->timeText() : QString();
}

QString TaskSourceModel::quote() const
{
    const auto tr = turn();
    const auto t = task();
    return tr && t ? quoteLocator::quoteText(*t, tr->text) : QString();
}

bool TaskSourceModel::canListen() const
{
    return hasTurn() && QFileInfo::exists(audioPath());
}

quoteLocator::Window TaskSourceModel::window() const
{
    if (m_exact)
        return *m_exact;
    const auto tr = turn();
    const auto t = task();
    return tr && t ? quoteLocator::estimatedWindow(*t, *tr) : quoteLocator::Window{};
}

QString TaskSourceModel::listenIcon() const
{
    if (m_finding)
        return QStringLiteral("waveform");
    if (m_player && m_player->playing() == m_taskId)
        return QStringLiteral("stop.fill");
    return QStringLiteral("play.fill");
}

QString TaskSourceModel::listenText() const
{
    if (m_finding)
        return uiText("Ищу место…");
    if (m_player && m_player->playing() == m_taskId)
        return uiText("Остановить");
    const quoteLocator::Window w = window();
    return uiText("Послушать это место · %1 с").arg(planLines::windowSeconds(w.start, w.end));
}

void TaskSourceModel::play(const quoteLocator::Window &w)
{
    if (!player().play(m_taskId, audioPath(), w.start, w.end) && m_nav)
        m_nav->showNotice(QStringLiteral("speaker.slash"), uiText("Запись не играет"));
}

void TaskSourceModel::listen()
{
    // A tap while the place is being searched would start a second search
    // whose playback toggles the first one off.
    if (m_finding)
        return;
    if (player().playing() == m_taskId) {
        m_player->stop();
        return;
    }
    if (m_exact) {
        play(*m_exact);
        return;
    }
    const auto tr = turn();
    const auto t = task();
    if (!tr || !t)
        return;
    m_finding = true;
    Q_EMIT changed();
    const QString quote = quoteLocator::quoteText(*t, tr->text);
    const QString recording = audioPath();
    const double start = tr->start, end = tr->end;
    // Only while the block is there: a search ending after it starts nothing.
    QCoro::connect(currentRecogniser(), this, [this, quote, recording, start, end](quoteLocator::Recogniser recognise) {
        search(std::move(recognise), quote, recording, start, end);
    });
}

void TaskSourceModel::search(quoteLocator::Recogniser recognise, const QString &quote, const QString &recording,
                             double start, double end)
{
    // No speech model: no excerpt; the estimate plays once the face has
    // shown the search, as after a search that found nothing.
    if (!recognise) {
        QMetaObject::invokeMethod(this, [this] { found(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QString folder = m_folder.isEmpty() ? Paths::scratchDir() : m_folder;
    // The watcher is ours: when the block goes first, its result is dropped
    // and nothing plays.
    auto *watcher = new QFutureWatcher<std::optional<quoteLocator::Window>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::optional<quoteLocator::Window> place = watcher->result();
        watcher->deleteLater();
        found(place);
    });
    watcher->setFuture(QtConcurrent::run([=] {
        return quoteLocator::findExactPlace(quote, recording, start, end, recognise, folder);
    }));
}

void TaskSourceModel::found(const std::optional<quoteLocator::Window> &place)
{
    m_exact = place;
    m_finding = false;
    Q_EMIT changed();
    play(window());
}

} // namespace dunmar
