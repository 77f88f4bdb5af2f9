#include "chatmedia/ChatTranscriptModel.h"

#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/VoiceText.h"
#include "kit/Theme.h"
#include "kit/UiText.h"
#include "platform/Timer.h"

#include <qcorosignal.h>

namespace dunmar::chatmedia {

namespace {

const QString textPanel = QStringLiteral("text");
const QString briefPanel = QStringLiteral("brief");

QColor rgb(int r, int g, int b, double alpha = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

const Motion &springMotion()
{
    return sheetSpring(); // response 0.45, damping 0.86
}

} // namespace

TranscriptLook transcriptLookFrom(const QString &name)
{
    if (name == QLatin1String("mine"))
        return TranscriptLook::Mine;
    if (name == QLatin1String("bare"))
        return TranscriptLook::Bare;
    return TranscriptLook::Other;
}

TranscriptColors transcriptColors(TranscriptLook look, bool strict)
{
    TranscriptColors c;
    c.cardFill = strict ? rgb(20, 27, 42) : rgb(27, 29, 41);
    c.cardEdge = strict ? rgb(35, 44, 61) : rgb(41, 43, 49);
    if (look == TranscriptLook::Mine) {
        // The ink of an own bubble, at several strengths.
        const auto ink = [strict](double a) { return strict ? rgb(255, 255, 255, a) : rgb(22, 24, 38, a); };
        c.text = ink(1);
        c.secondary = ink(0.7);
        c.accent = ink(1);
        c.tabLabelOn = strict ? rgb(185, 204, 244) : rgb(210, 206, 253);
        c.tabFillOn = ink(0.92);
        c.tabLabelOff = ink(0.8);
        c.tabFillOff = ink(0.12);
        c.divider = ink(0.16);
        c.addLabel = ink(1);
        c.addFill = ink(0.2);
        c.placeholderBase = ink(0.16);
        c.placeholderHighlight = ink(0.34);
        return c;
    }
    const auto text = [strict](double a) { return strict ? rgb(232, 236, 243, a) : rgb(233, 233, 237, a); };
    const auto fill = [strict](double a) { return strict ? rgb(92, 134, 216, a) : rgb(145, 132, 217, a); };
    c.text = text(1);
    c.secondary = strict ? rgb(134, 145, 166) : rgb(147, 151, 171);
    c.accent = strict ? rgb(136, 168, 236) : rgb(181, 171, 252);
    c.tabLabelOn = strict ? rgb(255, 255, 255) : rgb(22, 24, 38);
    c.tabFillOn = fill(1);
    c.tabLabelOff = c.accent;
    c.tabFillOff = fill(0.14);
    c.divider = strict ? rgb(35, 44, 61) : rgb(41, 43, 49);
    c.addLabel = strict ? rgb(185, 204, 244) : rgb(210, 206, 253);
    c.addFill = fill(0.24);
    c.placeholderBase = text(0.09);
    c.placeholderHighlight = text(0.22);
    return c;
}

ChatTranscriptHooks ChatTranscriptHooks::standard()
{
    ChatTranscriptHooks h;
    h.load = [](QString key) { return VoiceDigest::shared()->load(std::move(key)); };
    h.save = [](QString key, VoiceDigestResult result) { VoiceDigest::shared()->save(key, std::move(result)); };
    h.fetch = [](cloud::Attach attach, DunmarCloud *cloud) {
        return ChatAttachFiles::standard().fetch(std::move(attach), cloud);
    };
    // The services are read when asked: the app model fills them after the views exist.
    h.transcribe = [](QString path) -> QCoro::Task<std::optional<QString>> {
        const auto transcribe = VoiceTextServices::shared().transcribe;
        if (!transcribe)
            co_return std::nullopt;
        co_return co_await transcribe(std::move(path));
    };
    h.textModel = []() -> QCoro::Task<TextModel *> {
        const auto textModel = VoiceTextServices::shared().textModel;
        if (!textModel)
            co_return nullptr;
        co_return co_await textModel();
    };
    h.digest = [](QString text, TextModel &model) { return digestVoiceMessage(std::move(text), model); };
    h.addTasks = [](QList<TaskItem> tasks) {
        if (const auto add = VoiceTextServices::shared().addTasks)
            add(tasks);
    };
    h.showNotice = [](QString icon, QString text) {
        if (const auto show = VoiceTextServices::shared().showNotice)
            show(icon, text);
    };
    h.missingModel = []() -> std::optional<SpeechModelOffer> {
        const auto missing = VoiceTextServices::shared().missingSpeechModel;
        return missing ? missing() : std::nullopt;
    };
    h.takeModelOffer = [] {
        if (const auto take = VoiceTextServices::shared().takeSpeechModelOffer)
            take();
    };
    return h;
}

ChatTranscriptModel::ChatTranscriptModel(ChatTranscriptHooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_motion(springMotion())
{
}

ChatTranscriptModel::ChatTranscriptModel(QObject *parent) : ChatTranscriptModel(ChatTranscriptHooks::standard(), parent) {}

ChatTranscriptModel::~ChatTranscriptModel() = default;

QVariant ChatTranscriptModel::attachment() const
{
    return attachmentValue(m_attach);
}

void ChatTranscriptModel::setAttachment(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<cloud::Attach>())
        setAttach(value.value<cloud::Attach>());
}

void ChatTranscriptModel::setAttach(const cloud::Attach &attach)
{
    if (m_attach && m_attach->key == attach.key) {
        m_attach = attach;
        return;
    }
    // A reused bubble starts over: nothing of the last message stays.
    ++m_generation;
    m_attach = attach;
    m_result.reset();
    m_panel.clear();
    m_lastPanel.clear();
    m_listening = m_digesting = m_silent = m_noBrain = m_failed = m_added = false;
    m_jobRunning = false;
    m_modelOffer.reset();
    Q_EMIT attachmentChanged();
    Q_EMIT panelChanged();
    Q_EMIT stateChanged();
}

void ChatTranscriptModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    Q_EMIT attachmentChanged();
}

QString ChatTranscriptModel::lookName() const
{
    switch (m_look) {
    case TranscriptLook::Mine:
        return QStringLiteral("mine");
    case TranscriptLook::Bare:
        return QStringLiteral("bare");
    case TranscriptLook::Other:
        break;
    }
    return QStringLiteral("other");
}

void ChatTranscriptModel::setLookName(const QString &name)
{
    const TranscriptLook look = transcriptLookFrom(name);
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT lookChanged();
}

void ChatTranscriptModel::setStrict(bool strict)
{
    if (strict == m_strict)
        return;
    m_strict = strict;
    Q_EMIT lookChanged();
}

QString ChatTranscriptModel::content() const
{
    const QString &panel = shownPanel();
    if (panel.isEmpty())
        return {};
    if (m_listening || (panel == briefPanel && m_digesting))
        return QStringLiteral("placeholder");
    if (m_silent || m_modelOffer)
        return QStringLiteral("message");
    if (panel == briefPanel) {
        if (m_noBrain || m_failed)
            return QStringLiteral("message");
        return m_result && m_result->isDigested() ? QStringLiteral("digest") : QString();
    }
    return m_result && !m_result->text.isEmpty() ? QStringLiteral("transcript") : QString();
}

QString ChatTranscriptModel::placeholderName() const
{
    return m_listening ? uiText("Слушаю…") : uiText("Разбираю…");
}

QString ChatTranscriptModel::message() const
{
    if (m_silent)
        return uiText("Слов не разобрать");
    if (m_modelOffer)
        return m_modelOffer->message;
    if (shownPanel() != briefPanel)
        return {};
    if (m_noBrain)
        return uiText("Помощник сейчас недоступен — попробуйте позже");
    if (m_failed)
        return uiText("Не получилось разобрать — попробуйте ещё раз");
    return {};
}

QString ChatTranscriptModel::transcript() const
{
    return m_result ? m_result->text : QString();
}

QString ChatTranscriptModel::summary() const
{
    return m_result ? m_result->summary.value_or(QString()) : QString();
}

QStringList ChatTranscriptModel::taskLines() const
{
    QStringList lines;
    if (m_result)
        for (const TaskItem &task : m_result->tasks)
            lines.append(QStringLiteral("•  ") + task.title);
    return lines;
}

bool ChatTranscriptModel::nothingFound() const
{
    return m_result && m_result->isDigested() && m_result->tasks.isEmpty() && summary().isEmpty();
}

QString ChatTranscriptModel::addLabel() const
{
    if (m_added)
        return uiText("В задачах");
    return uiText("В задачи · ") + QString::number(m_result ? m_result->tasks.size() : 0);
}

QString ChatTranscriptModel::addSymbol() const
{
    return m_added ? QStringLiteral("checkmark") : QStringLiteral("plus");
}

void ChatTranscriptModel::setPanel(const QString &panel, const Motion &motion)
{
    m_motion = motion;
    m_panel = panel;
    if (!panel.isEmpty())
        m_lastPanel = panel;
    Q_EMIT panelChanged();
    Q_EMIT stateChanged();
}

void ChatTranscriptModel::setResult(VoiceDigestResult result)
{
    m_result = std::move(result);
    Q_EMIT stateChanged();
}

void ChatTranscriptModel::appear()
{
    load();
}

QCoro::Task<> ChatTranscriptModel::load()
{
    if (m_result || !m_attach || !m_hooks.load)
        co_return;
    QPointer<ChatTranscriptModel> self(this);
    const quint64 generation = m_generation;
    const auto stored = co_await m_hooks.load(m_attach->key);
    if (!self || generation != m_generation || m_result || !stored)
        co_return;
    setResult(*stored);
}

void ChatTranscriptModel::tap(const QString &panel)
{
    if (panel != textPanel && panel != briefPanel)
        return;
    if (m_panel == panel) {
        setPanel(QString(), springMotion());
        return;
    }
    open(panel);
}

QCoro::Task<> ChatTranscriptModel::open(QString panel)
{
    QPointer<ChatTranscriptModel> self(this);
    const quint64 generation = m_generation;
    if (!m_panel.isEmpty()) {
        setPanel(QString(), Motion::easeOut(closeMs / 1000.0));
        co_await sleepFor(switchWaitMs);
        if (!self || generation != m_generation)
            co_return;
    }
    setPanel(panel, springMotion());
    Q_EMIT revealWanted();
    if (panel == briefPanel)
        co_await digest();
    else
        co_await transcribe();
    if (self && generation == m_generation && m_panel == panel)
        Q_EMIT revealWanted();
}

QCoro::Task<std::optional<QString>> ChatTranscriptModel::transcribe()
{
    if (m_result)
        co_return std::optional<QString>(m_result->text); // a copy: co_return moves from what it names
    if (m_silent)
        co_return QString();
    if (m_jobRunning) {
        const std::optional<QString> value = co_await qCoro(this, &ChatTranscriptModel::jobEnded);
        co_return value;
    }
    // No speech model: the panel says so and offers it; nothing is fetched.
    std::optional<SpeechModelOffer> missing = m_hooks.missingModel ? m_hooks.missingModel() : std::nullopt;
    if (missing || m_modelOffer) {
        m_modelOffer = std::move(missing);
        Q_EMIT stateChanged();
        if (m_modelOffer)
            co_return std::nullopt;
    }
    QPointer<ChatTranscriptModel> self(this);
    const quint64 generation = m_generation;
    // Copies: the job ends and stores its text even when the bubble has gone.
    const ChatTranscriptHooks hooks = m_hooks;
    const std::optional<cloud::Attach> attach = m_attach;
    m_jobRunning = true;
    m_listening = true;
    Q_EMIT stateChanged();

    std::optional<QString> value;
    std::optional<QString> file;
    if (attach && hooks.fetch)
        file = co_await hooks.fetch(*attach, m_cloud);
    if (file) {
        std::optional<QString> heard;
        if (hooks.transcribe)
            heard = co_await hooks.transcribe(*file);
        value = heard ? heard->trimmed() : QString();
    }
    const bool words = value && !value->isEmpty();
    const VoiceDigestResult made{words ? *value : QString(), std::nullopt, {}, false};
    if (!self || generation != m_generation) {
        if (words && hooks.save)
            hooks.save(attach->key, made);
        co_return value;
    }
    m_jobRunning = false;
    m_listening = false;
    if (value && value->isEmpty())
        m_silent = true;
    Q_EMIT stateChanged();
    if (words && !m_result) {
        if (hooks.save)
            hooks.save(attach->key, made);
        setResult(made);
    }
    if (!value) {
        setPanel(QString(), springMotion());
        if (hooks.showNotice)
            hooks.showNotice(QStringLiteral("arrow.down.circle"), uiText("Не скачалось — проверьте интернет"));
    }
    Q_EMIT jobEnded(value);
    co_return value;
}

QCoro::Task<> ChatTranscriptModel::digest()
{
    if ((m_result && m_result->isDigested()) || m_digesting)
        co_return;
    QPointer<ChatTranscriptModel> self(this);
    const quint64 generation = m_generation;
    const ChatTranscriptHooks hooks = m_hooks;
    const std::optional<cloud::Attach> attach = m_attach;
    m_failed = false;
    m_noBrain = false;
    Q_EMIT stateChanged();
    const std::optional<QString> text = co_await transcribe();
    if (!self || generation != m_generation || !text || text->isEmpty())
        co_return;
    m_digesting = true;
    Q_EMIT stateChanged();
    TextModel *model = nullptr;
    if (hooks.textModel)
        model = co_await hooks.textModel();
    if (!self || generation != m_generation)
        co_return;
    if (!model || !hooks.digest) {
        m_noBrain = true;
    } else {
        const std::optional<VoiceDigestResult> answer = co_await hooks.digest(*text, *model);
        std::optional<VoiceDigestResult> made;
        if (answer)
            made = VoiceDigestResult{*text, answer->summary, answer->tasks, true};
        if (made && hooks.save && attach)
            hooks.save(attach->key, *made);
        if (!self || generation != m_generation)
            co_return;
        if (made)
            m_result = *made;
        else
            m_failed = true;
    }
    m_digesting = false;
    Q_EMIT stateChanged();
}

void ChatTranscriptModel::takeModelOffer()
{
    if (!m_modelOffer)
        return;
    m_modelOffer.reset();
    setPanel(QString(), springMotion());
    Q_EMIT stateChanged();
    if (m_hooks.takeModelOffer)
        m_hooks.takeModelOffer();
}

void ChatTranscriptModel::addTasks()
{
    if (m_added || !m_result || m_result->tasks.isEmpty())
        return;
    if (m_hooks.addTasks)
        m_hooks.addTasks(m_result->tasks);
    m_added = true;
    Q_EMIT stateChanged();
}

} // namespace dunmar::chatmedia
