#include "assistant/ScreenshotTasks.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "assistant/ScreenshotLens.h"
#include "assistant/ScreenshotText.h"
#include "llm/OwnModel.h"
#include "meetings/NoteDigest.h"
#include "platform/Timer.h"
#include "tasks/TaskRules.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "voiceflow/VoiceFlow.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <sys/stat.h>

namespace dunmar {

namespace {

const char *const pictureUnreadable = "Картинка не открылась";
const QString warningIcon = QStringLiteral("exclamationmark.triangle.fill");

QList<VoiceStep> freshSteps()
{
    return {{0, uiText("Читаю текст на картинке"), {}, VoiceStep::State::Wait},
            {1, uiText("Собираю задачи и сроки"), {}, VoiceStep::State::Wait},
            {2, uiText("Раскладываю по дням"), {}, VoiceStep::State::Wait}};
}

// At most maxPixels, decoded without turning it: the recogniser turns it.
std::optional<ScreenshotTasks::Picture> decodeFrom(QIODevice *device)
{
    QImageReader reader(device);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(int(ScreenshotTasks::maxPixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > ScreenshotTasks::maxPixels)
        return std::nullopt;
    const QImageIOHandler::Transformations orientation = reader.transformation();
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return ScreenshotTasks::Picture{std::move(image), orientation};
}

} // namespace

ScreenshotTasks::ScreenshotTasks(ScreenshotHooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_cancelled(std::make_shared<std::atomic_bool>(false))
{
    recognize = [](QImage image, int orientation, std::shared_ptr<std::atomic_bool> cancelled) {
        return screenshot::recognizeText(image, orientation, std::move(cancelled));
    };
}

ScreenshotTasks::~ScreenshotTasks()
{
    *m_cancelled = true;
}

QString ScreenshotTasks::text(const char *russian) const
{
    return uiText(russian);
}

void ScreenshotTasks::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    Q_EMIT changed();
}

QVariantList ScreenshotTasks::stepRows() const
{
    QVariantList rows;
    for (const VoiceStep &step : m_steps)
        rows.append(QVariantMap{{QStringLiteral("id"), step.id},
                                {QStringLiteral("label"), step.label},
                                {QStringLiteral("detail"), step.detail},
                                {QStringLiteral("state"), int(step.state)}});
    return rows;
}

void ScreenshotTasks::cancelRun()
{
    ++m_serial;
    *m_cancelled = true;
    m_cancelled = std::make_shared<std::atomic_bool>(false);
}

void ScreenshotTasks::start(const QImage &image, QImageIOHandler::Transformations orientation)
{
    cancelRun();
    m_preview = image;
    ++m_previewSerial;
    m_summary.clear();
    m_found.clear();
    m_picked.clear();
    m_steps = freshSteps();
    m_failMessage.clear();
    m_phase = Phase::Working;
    m_open = true;
    Q_EMIT changed();
    QCoro::connect(run(m_serial, image, orientation), this, [] {});
}

QCoro::Task<> ScreenshotTasks::run(quint64 serial, QImage image, QImageIOHandler::Transformations orientation)
{
    QPointer<ScreenshotTasks> self(this);
    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    const auto gone = [&] { return !self || !current(serial); };

    advance(0);
    const std::optional<QImage> bitmap = screenshot::bitmap(image);
    if (!bitmap) {
        fail(text(pictureUnreadable));
        co_return;
    }
    const int turn = screenshot::recognizerOrientation(orientation);
    QFuture<QStringList> reading = recognize(*bitmap, turn, cancelled);
    QStringList lines;
    lines = co_await reading;
    if (gone())
        co_return;

    const QStringList words = lines.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        fail(text("На картинке не нашлось текста"));
        co_return;
    }
    setDetail(0, wordCount(int(words.size())));
    advance(1);

    const QString rules = rulesText(lines);
    const QString sourceLabel = text("Скриншот");
    TextModel *model = nullptr;
    if (m_hooks.textModel) {
        auto choosing = m_hooks.textModel();
        model = co_await choosing;
    }
    if (gone())
        co_return;

    QList<TaskItem> tasks;
    if (!model) {
        setDetail(1, text("без облака, по правилам"));
        tasks = extractTasksByRules(rules, sourceLabel);
    } else {
        setDetail(1, modelLabel(model, m_hooks.deviceModel ? m_hooks.deviceModel() : nullptr));
        ScreenshotLens lens(*model, m_hooks.english);
        const auto progress = [self, serial](int, const QString &label) {
            if (self && self->current(serial) && !label.isEmpty() && self->m_steps.size() > 1)
                self->setDetail(1, label);
        };
        std::optional<NoteDigest::Result> digest;
        {
            auto digesting = NoteDigest::digest(lines, lens, sourceLabel, progress, [cancelled] { return bool(*cancelled); });
            digest = co_await digesting;
        }
        if (gone())
            co_return;
        if (digest) {
            m_summary = digest->summary;
            tasks = digest->tasks;
        } else {
            setDetail(1, text("модель не ответила — по правилам"));
            tasks = extractTasksByRules(rules, sourceLabel);
        }
    }

    tasks = VoiceFlow::tidyTasks(std::move(tasks));
    for (TaskItem &task : tasks) {
        task.source = TaskItem::Source::Manual;
        task.isFresh = true;
    }
    setDetail(1, tasks.isEmpty() ? text("дел не нашёл") : QString::number(tasks.size()) + QLatin1Char(' ') + pluralTasks(tasks.size()));
    advance(2);

    if (m_hooks.tasks)
        tasks = m_hooks.tasks->layOutByDays(std::move(tasks), 3);
    QSet<QDate> days;
    for (const TaskItem &task : tasks)
        if (task.dueDate)
            days.insert(task.dueDate->toLocalTime().date());
    if (!days.isEmpty())
        setDetail(2, text("на ") + QString::number(days.size()) + QLatin1Char(' ') + pluralDays(days.size()));

    co_await sleepFor(300);
    if (gone())
        co_return;
    for (VoiceStep &step : m_steps)
        step.state = VoiceStep::State::Done;
    showResult(std::move(tasks));
}

void ScreenshotTasks::advance(int index)
{
    for (VoiceStep &step : m_steps)
        step.state = step.id < index ? VoiceStep::State::Done
                   : step.id == index ? VoiceStep::State::Active
                                      : VoiceStep::State::Wait;
    Q_EMIT changed();
}

void ScreenshotTasks::setDetail(int index, const QString &detail)
{
    if (index < 0 || index >= m_steps.size())
        return;
    m_steps[index].detail = detail;
    Q_EMIT changed();
}

void ScreenshotTasks::fail(const QString &message)
{
    m_phase = Phase::Failed;
    m_failMessage = message;
    Q_EMIT changed();
}

void ScreenshotTasks::showResult(QList<TaskItem> tasks)
{
    m_found = std::move(tasks);
    m_picked.clear();
    for (const TaskItem &task : m_found)
        m_picked.insert(task.id.toString(QUuid::WithoutBraces).toUpper());
    m_phase = Phase::Result;
    Q_EMIT changed();
}

void ScreenshotTasks::togglePicked(const QString &id)
{
    if (!m_picked.remove(id))
        m_picked.insert(id);
    Q_EMIT changed();
}

void ScreenshotTasks::addChosen()
{
    QList<TaskItem> chosen;
    for (const TaskItem &task : m_found)
        if (m_picked.contains(task.id.toString(QUuid::WithoutBraces).toUpper()))
            chosen.append(task);
    if (!chosen.isEmpty() && m_hooks.tasks) {
        m_hooks.tasks->add(chosen);
        if (m_hooks.notice)
            m_hooks.notice(QStringLiteral("checkmark.circle.fill"), addedNotice(int(chosen.size())));
    }
    close();
}

void ScreenshotTasks::close()
{
    cancelRun();
    m_open = false;
    m_phase = Phase::Idle;
    m_failMessage.clear();
    m_steps.clear();
    m_found.clear();
    m_picked.clear();
    m_summary.clear();
    m_preview = QImage();
    ++m_previewSerial;
    Q_EMIT changed();
}

QUrl ScreenshotTasks::pickFolder() const
{
    return QUrl::fromLocalFile(QDir::homePath());
}

void ScreenshotTasks::chooseFile()
{
    setImporting(true);
}

void ScreenshotTasks::startFromUrl(const QUrl &url)
{
    if (!url.isLocalFile()) {
        if (m_hooks.notice)
            m_hooks.notice(warningIcon, text(pictureUnreadable));
        return;
    }
    startFromFile(url.toLocalFile());
}

void ScreenshotTasks::startFromFile(const QString &path)
{
    openPath(path);
}

void ScreenshotTasks::startFromHelper(const QString &path)
{
    const QString shelf = m_hooks.shelfFolder ? m_hooks.shelfFolder() : QString();
    if (m_hooks.bringForward)
        m_hooks.bringForward();
    if (shelf.isEmpty() || !insideShelf(path, shelf)) {
        if (m_hooks.notice)
            m_hooks.notice(warningIcon, text(pictureUnreadable));
        return;
    }
    openPath(path);
}

void ScreenshotTasks::openPath(const QString &path)
{
    openWhenRead(QtConcurrent::run([path] { return readPicture(path); }), false);
}

void ScreenshotTasks::openWhenRead(QFuture<std::optional<Picture>> reading, bool quietFailure)
{
    // Read and decoded off the main thread; a later pick or a close wins.
    const quint64 opening = ++m_opens;
    QPointer<ScreenshotTasks> self(this);
    reading.then(this, [self, opening, quietFailure](const std::optional<Picture> &picture) {
        if (!self || opening != self->m_opens)
            return;
        if (!picture) {
            if (!quietFailure && self->m_hooks.notice)
                self->m_hooks.notice(warningIcon, uiText(pictureUnreadable));
            return;
        }
        self->start(picture->image, picture->orientation);
    });
}

bool ScreenshotTasks::acceptDrop(const QByteArray &image, const QUrl &url)
{
    if (!image.isEmpty()) {
        openWhenRead(QtConcurrent::run([image] { return decodePicture(image); }), true);
        return true;
    }
    if (url.isEmpty())
        return false;
    // A web address or other non-file drop is taken and nothing happens.
    if (url.isLocalFile())
        openPath(url.toLocalFile());
    return true;
}

std::optional<ScreenshotTasks::Picture> ScreenshotTasks::readPicture(const QString &path)
{
    // lstat-free on purpose: a link to a picture is followed, but what it
    // reaches must itself be a regular file.
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size again on the open file: it may have changed since.
    if (file.size() > maxFileBytes)
        return std::nullopt;
    return decodeFrom(&file);
}

std::optional<ScreenshotTasks::Picture> ScreenshotTasks::decodePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxFileBytes)
        return std::nullopt;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return decodeFrom(&buffer);
}

bool ScreenshotTasks::insideShelf(const QString &path, const QString &shelf)
{
    const QString folder = QFileInfo(shelf).canonicalFilePath();
    const QFileInfo file(path);
    const QString resolved = file.canonicalFilePath();
    if (folder.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return false;
    return resolved.startsWith(folder + QLatin1Char('/'));
}

QString ScreenshotTasks::modelLabel(TextModel *model, TextModel *device)
{
    if (auto *own = dynamic_cast<OwnModel *>(model))
        return uiText("вашей моделью · ") + OwnModel::title(own->provider());
    if (model && model == device)
        return uiText("на компьютере · Дунмар Лайт");
    return uiText("в облаке");
}

QString ScreenshotTasks::rulesText(const QStringList &lines)
{
    static const QString ends = QStringLiteral(".!?:;");
    QStringList out;
    for (const QString &line : lines)
        out.append(!line.isEmpty() && ends.contains(line.back()) ? line : line + QLatin1Char('.'));
    return out.join(QLatin1Char(' '));
}

QString ScreenshotTasks::wordCount(int words)
{
    return QString::number(words) + QLatin1Char(' ') + pluralForm(words, "слово", "слова", "слов");
}

QString ScreenshotTasks::addedNotice(int count)
{
    return uiText("Добавил ") + QString::number(count) + QLatin1Char(' ') + pluralForm(count, "задачу", "задачи", "задач");
}

} // namespace dunmar
