#include "cloud/TrainingQueue.h"

#include "kit/Formatters.h"
#include "cloud/DunmarCloud.h"
#include "llm/Training.h"
#include "platform/Graphemes.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dunmar {

namespace {

QString key(const char *name) { return QString::fromLatin1(name); }

QList<training::Sample> readQueue(const QString &path)
{
    const JsonFile::Read read = JsonFile::read(path);
    QList<training::Sample> queue;
    if (read.status != JsonFile::Status::Loaded)
        return queue;
    if (!read.document.isArray()) {
        JsonFile::setAside(path, QStringLiteral("не список"));
        return queue;
    }
    const QJsonArray items = read.document.array();
    bool damaged = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString why = QStringLiteral("не объект");
        const auto sample = items[i].isObject() ? training::Sample::fromJson(items[i].toObject(), &why) : std::nullopt;
        if (sample) {
            queue.append(*sample);
        } else {
            damaged = true;
            platform::log(QStringLiteral("очередь обучения: запись %1 пропущена — %2").arg(i).arg(why));
        }
    }
    if (damaged)
        JsonFile::copyAside(path, QStringLiteral("пропущены записи"));
    return queue;
}

} // namespace

TrainingQueue::TrainingQueue(Training *consent, QString path, QObject *parent)
    : QObject(parent), m_consent(consent)
{
    if (path.isEmpty())
        path = Paths::supportDir() + QStringLiteral("/train-queue.json");
    m_queue = readQueue(path);
    if (m_queue.size() > kMaxSamples)
        m_queue.erase(m_queue.begin(), m_queue.end() - kMaxSamples);
    m_writer = std::make_unique<JsonFileWriter>(path);
    connect(m_writer.get(), &JsonFileWriter::failingChanged, this, &TrainingQueue::saveFailingChanged);
    connect(m_consent, &Training::enabledChanged, this, &TrainingQueue::consentChanged);
}

TrainingQueue::~TrainingQueue() = default;

bool TrainingQueue::flushFile() { return m_writer->flush(); }

bool TrainingQueue::saveFailing() const { return m_writer->failing(); }

void TrainingQueue::save()
{
    QJsonArray items;
    for (const training::Sample &s : std::as_const(m_queue))
        items.append(s.toJson());
    m_writer->save(QJsonDocument(items));
    Q_EMIT samplesChanged();
}

void TrainingQueue::consentChanged()
{
    // Switched off (not refused): what waits goes at once, and whatever a
    // batch under way brings back no longer applies.
    if (m_consent->enabled() || m_consent->needsNewConsent())
        return;
    ++m_switchOffs;
    m_queue.clear();
    save();
}

void TrainingQueue::record(const QString &system, const QString &input, const QString &output)
{
    if (!m_consent->enabled())
        return;
    const qsizetype inputLength = graphemeCount(input);
    const qsizetype outputLength = graphemeCount(output);
    if (inputLength < 20 || inputLength > 30000 || outputLength < 2 || outputLength > 12000)
        return;
    training::Aliases aliases;
    const QStringList names = knownNames ? knownNames() : QStringList();
    training::Sample sample;
    sample.input = training::scrub(input, aliases, names);
    sample.output = training::scrub(output, aliases, names);
    sample.system = training::scrub(leftGraphemes(system, kSystemLimit), aliases, names);
    sample.kind = training::sampleKind(system, appLanguageIsEnglish());
    m_queue.append(sample);
    if (m_queue.size() > kMaxSamples)
        m_queue.erase(m_queue.begin(), m_queue.end() - kMaxSamples);
    save();
    if (m_queue.size() >= kSendAt)
        QCoro::connect(flush(), this, [] {});
}

QCoro::Task<> TrainingQueue::flush()
{
    if (!m_consent->enabled() || m_flushing || m_queue.isEmpty() || !m_cloud)
        co_return;
    m_flushing = true;
    QPointer<TrainingQueue> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    const qsizetype count = std::min<qsizetype>(m_queue.size(), kBatch);
    QJsonArray batch;
    for (qsizetype i = 0; i < count; ++i)
        batch.append(m_queue[i].toJson());
    const QString contributor = m_consent->contributorID();
    const quint64 switchOffs = m_switchOffs;
    const auto outcome = co_await cloud->contribute(contributor, QString::fromLatin1(Training::kTermsVersion), batch);
    if (!self)
        co_return;
    m_flushing = false;
    // The outcome belongs to the contributor that sent it: after a switch-off
    // (or a new contributor) it changes nothing here.
    if (!outcome || switchOffs != m_switchOffs || m_consent->storedContributor() != contributor)
        co_return;
    if (outcome->error) {
        m_consent->consentRefused();
        co_return;
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::min(count, m_queue.size()));
    save();
    // The back end takes at most what was sent; another count is not added up.
    if (outcome->accepted < 0 || outcome->accepted > count) {
        platform::log(QStringLiteral("обучение: принято по ответу %1 из %2, не учтено").arg(outcome->accepted).arg(count));
        co_return;
    }
    m_consent->addSent(outcome->accepted);
}

QCoro::Task<> TrainingQueue::retryForgets()
{
    SettingsSuite *settings = m_consent->settings();
    const QStringList waiting = settings->stringListValue(key(Training::kForgetKey)).value_or(QStringList{});
    if (waiting.isEmpty() || !m_cloud)
        co_return;
    QPointer<TrainingQueue> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    QStringList failed;
    for (const QString &id : waiting) {
        if (!cloud)
            co_return;
        const bool done = co_await cloud->forgetContributions(id);
        if (!self)
            co_return;
        if (!done)
            failed.append(id);
    }
    // Ids a switch-off added meanwhile wait too.
    for (const QString &id : settings->stringListValue(key(Training::kForgetKey)).value_or(QStringList{}))
        if (!waiting.contains(id) && !failed.contains(id))
            failed.append(id);
    settings->setValue(key(Training::kForgetKey), failed);
}

} // namespace dunmar
