#include "assistant/CommandSheetModel.h"

#include "kit/Formatters.h"
#include "kit/Haptics.h"
#include "kit/MarkStage.h"
#include "kit/UiText.h"
#include "assistant/AssistantEngine.h"
#include "people/Person.h"
#include "people/PeopleStore.h"
#include "platform/Timer.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"
#include "assistant/VoiceRecordings.h"
#include "voiceflow/VoiceFlow.h"

namespace dunmar::assistant {

using K = AssistantReply::Kind;

CommandSheetModel::CommandSheetModel(QObject *parent) : CommandSheetModel(nullptr, parent) {}

CommandSheetModel::CommandSheetModel(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent)
    : QObject(parent),
      m_ear(recogniser ? new CommandListener(std::move(recogniser), this) : new CommandListener(this)),
      m_examples(new Timer(this)), m_reset(new Timer(this))
{
    m_examples->setInterval(exampleMs);
    connect(m_examples, &Timer::timeout, this, [this] {
        ++m_hintIndex;
        Q_EMIT changed();
    });
    m_reset->setSingleShot(true);
    m_reset->setInterval(resetMs);
    connect(m_reset, &Timer::timeout, this, [this] {
        if (!m_shown)
            reset();
    });
    connect(m_ear, &CommandListener::listeningChanged, this, &CommandSheetModel::changed);
    connect(m_ear, &CommandListener::errorChanged, this, &CommandSheetModel::changed);
    connect(m_ear, &CommandListener::textChanged, this, &CommandSheetModel::changed);
    connect(m_ear, &CommandListener::levelChanged, this, [this] {
        if (!m_nav || m_nav->sheet().kind == AppSheet::Kind::Pick)
            MarkStage::shared()->setLevel(m_ear->level());
    });
    connect(this, &CommandSheetModel::changed, this, &CommandSheetModel::followMark);
    connect(this, &CommandSheetModel::changed, this, &CommandSheetModel::followExamples);
}

CommandSheetModel::~CommandSheetModel()
{
    // Gone from the screen: an unfinished start gives up, capture ends.
    m_ear->bumpGeneration();
    if (m_ear->listening())
        m_ear->stop(true);
    if (!m_nav || m_nav->sheet().kind != AppSheet::Kind::Pick)
        MarkStage::shared()->setProperty("listening", false);
}

void CommandSheetModel::componentComplete()
{
    appear();
}

void CommandSheetModel::appear()
{
    m_complete = true;
    followShown();
}

void CommandSheetModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    followShown();
}

void CommandSheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    if (m_nav)
        disconnect(m_nav, nullptr, this, nullptr);
    m_nav = nav;
    if (m_nav)
        connect(m_nav, &Navigation::sheetChanged, this, &CommandSheetModel::followShown);
    Q_EMIT servicesChanged();
    followShown();
}

void CommandSheetModel::setEngine(Engine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    Q_EMIT servicesChanged();
}

void CommandSheetModel::setVoice(VoiceFlow *voice)
{
    if (m_voice == voice)
        return;
    m_voice = voice;
    Q_EMIT servicesChanged();
}

void CommandSheetModel::setPeople(PeopleStore *people)
{
    if (m_people == people)
        return;
    m_people = people;
    Q_EMIT servicesChanged();
}

void CommandSheetModel::setTeam(TeamStore *team)
{
    if (m_team == team)
        return;
    m_team = team;
    Q_EMIT servicesChanged();
}

void CommandSheetModel::setMembers(TeamMembers *members)
{
    if (m_members == members)
        return;
    m_members = members;
    Q_EMIT servicesChanged();
}

// The sheet may listen while it is active and the open sheet.
bool CommandSheetModel::shownNow() const
{
    return m_active && m_complete && (!m_nav || m_nav->sheet().kind == AppSheet::Kind::Pick);
}

void CommandSheetModel::followShown()
{
    const bool shown = shownNow();
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        m_reset->stop();
        QPointer<CommandSheetModel> self(this);
        m_ear->onFinish = [self](const QString &text) {
            if (self)
                self->runHeard(text);
        };
        listenLater();
    } else {
        switchedOff();
    }
    Q_EMIT changed();
}

void CommandSheetModel::switchedOff()
{
    m_ear->bumpGeneration();
    if (m_ear->listening())
        m_ear->stop(true);
    MarkStage::shared()->setProperty("listening", false);
    MarkStage::shared()->setLevel(0);
    m_reset->start();
}

void CommandSheetModel::followMark()
{
    const bool on = micActive();
    if (m_nav && m_nav->sheet().kind != AppSheet::Kind::Pick && on)
        return;
    MarkStage::shared()->setProperty("listening", on);
}

void CommandSheetModel::followExamples()
{
    const bool shown = m_shown && m_phase == Listening && m_ear->text().isEmpty() && m_ear->error().isEmpty();
    if (!shown)
        m_examples->stop();
    else if (!m_examples->isActive())
        m_examples->start();
}

QStringList CommandSheetModel::examples()
{
    return {
        uiText("Назначь встречу с Романом 17-го в 13:00"),
        uiText("Сделай заметку"),
        uiText("Запиши совещание"),
        uiText("Напомни завтра в 10 позвонить в банк"),
        uiText("Отмени встречу с Романом"),
        uiText("Напомни за 3 часа до встречи"),
        uiText("Что у меня сегодня?"),
    };
}

QStringList CommandSheetModel::hintWords(bool english)
{
    if (english)
        return {QStringLiteral("meeting"), QStringLiteral("note"), QStringLiteral("remind me"),
                QStringLiteral("add a task"), QStringLiteral("delegate"), QStringLiteral("cancel"),
                QStringLiteral("open")};
    return {QString::fromUtf8("встречу"), QString::fromUtf8("заметку"), QString::fromUtf8("совещание"),
            QString::fromUtf8("напомни"), QString::fromUtf8("поручи")};
}

QStringList CommandSheetModel::hintNames() const
{
    QStringList names;
    if (m_people)
        for (const dunmar::Person &p : m_people->people())
            names << p.name;
    if (m_members)
        for (const cloud::Member &m : m_members->members())
            if (!m.me)
                names << m.name;
    if (m_team)
        names << m_team->frequentNames();
    return names;
}

bool CommandSheetModel::micActive() const
{
    return m_shown && m_phase == Listening && m_ear->error().isEmpty() && (m_ear->listening() || m_starting);
}

QString CommandSheetModel::markLabel() const
{
    return m_ear->listening() ? uiText("Готово") : uiText("Сказать ещё");
}

QString CommandSheetModel::listeningTitle() const
{
    return micActive() ? uiText("Слушаю") : uiText("Нажмите и скажите");
}

QString CommandSheetModel::example() const
{
    const QStringList all = examples();
    return QString::fromUtf8("«") + all.at(m_hintIndex % all.size()) + QString::fromUtf8("»");
}

QString CommandSheetModel::chooseTitle() const
{
    return m_choice ? m_choice->title : QString();
}

QVariantList CommandSheetModel::choices() const
{
    QVariantList rows;
    if (m_choice)
        for (const AssistantReply::Choice &c : m_choice->choices)
            rows.append(QVariantMap{{"id", c.id}, {"title", c.title}, {"detail", c.detail},
                                    {"picked", m_picked.contains(c.id)}});
    return rows;
}

QString CommandSheetModel::confirmLabel() const
{
    return m_choice ? m_choice->confirm : uiText("Готово");
}

QString CommandSheetModel::personTitle() const
{
    if (m_choice && m_choice->kind == K::Choose)
        return m_choice->title;
    return uiText("Кого вы имели в виду?");
}

namespace {

QVariantMap personRow(const AssistantReply::PersonPick &p, bool checked, bool isNew)
{
    return {{"id", p.id}, {"name", p.name}, {"hint", p.hint}, {"account", p.account.value_or(QString())},
            {"initials", CommandSheetModel::initials(p.name)}, {"checked", checked}, {"isNew", isNew}};
}

} // namespace

QVariantList CommandSheetModel::persons() const
{
    const std::optional<QString> chosen = m_who && m_who->who ? std::optional(m_who->who->id) : std::nullopt;
    QVariantList rows;
    if (m_choice)
        for (const AssistantReply::PersonPick &p : m_choice->whoOptions)
            rows.append(personRow(p, chosen == p.id, false));
    const AssistantReply::PersonPick fresh{QStringLiteral("new"), uiText("Новый человек"), std::nullopt,
                                           uiText("добавить в знакомства")};
    rows.append(personRow(fresh, chosen == fresh.id, true));
    return rows;
}

QVariantMap CommandSheetModel::whoCard() const
{
    if (m_phase != Done || !m_who || !m_who->who)
        return {{"shown", false}};
    QVariantMap card = personRow(*m_who->who, false, false);
    card.insert("shown", true);
    return card;
}

QString CommandSheetModel::initials(const QString &name)
{
    QString out;
    const QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size() && i < 2; ++i) {
        const QList<uint> points = pieces[i].toUcs4();
        for (uint c : points)
            if (QChar::isLetter(char32_t(c))) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1).toUpper();
                break;
            }
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

void CommandSheetModel::setPhase(Phase phase)
{
    m_phase = phase;
    Q_EMIT changed();
}

void CommandSheetModel::setStarting(bool starting)
{
    if (m_starting == starting)
        return;
    m_starting = starting;
    Q_EMIT changed();
}

void CommandSheetModel::listenLater()
{
    [](QPointer<CommandSheetModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->startListening();
    }(this);
}

QCoro::Task<> CommandSheetModel::startListening()
{
    m_undo = nullptr;
    setPhase(Listening);
    setStarting(true);
    const QStringList hints = hintNames() + hintWords(appLanguageIsEnglish());
    QPointer<CommandSheetModel> self(this);
    QPointer<CommandListener> ear(m_ear);
    co_await ear->start(hints);
    if (self)
        self->setStarting(false);
}

void CommandSheetModel::runHeard(const QString &text)
{
    if (text.isEmpty()) {
        m_message = uiText("Ничего не расслышал — скажите ещё раз");
        setPhase(Failed);
        return;
    }
    m_heard = text;
    setPhase(Thinking);
    [](QPointer<CommandSheetModel> self, QString text) -> QCoro::Task<> {
        if (self)
            co_await self->execute(std::move(text));
    }(this, text);
}

QCoro::Task<> CommandSheetModel::execute(QString text)
{
    QPointer<CommandSheetModel> self(this);
    AssistantReply reply;
    if (m_runner)
        reply = co_await m_runner(text);
    else if (QPointer<Engine> engine = m_engine)
        reply = co_await engine->runCommand(text, {});
    else
        reply = AssistantReply::failed(uiText("Не получилось"));
    if (self)
        self->applyReply(reply, text);
}

void CommandSheetModel::applyReply(const AssistantReply &reply, const QString &question)
{
    m_undo = reply.undo;
    m_who = reply.who ? std::optional(reply) : std::nullopt;
    switch (reply.kind) {
    case K::Done:
        m_icon = reply.icon;
        m_title = reply.title;
        m_detail = reply.detail;
        m_canUndo = bool(reply.undo);
        setPhase(Done);
        break;
    case K::Answer:
        m_question = question;
        m_answer = reply.title;
        setPhase(Answer);
        break;
    case K::Failed:
        m_message = reply.title;
        setPhase(Failed);
        break;
    case K::Left:
        // A command may have put another sheet up in this one's place.
        if (m_nav && m_nav->sheet().kind == AppSheet::Kind::Pick)
            m_nav->closeSheet();
        Q_EMIT changed();
        break;
    case K::Choose:
        m_choice = reply;
        m_picked.clear();
        for (const AssistantReply::Choice &c : reply.choices)
            if (c.preselected)
                m_picked.insert(c.id);
        setPhase(reply.pickPerson ? Person : Choose);
        break;
    }
}

void CommandSheetModel::tapMark()
{
    if (m_ear->listening()) {
        m_ear->finish();
        return;
    }
    if (!micActive())
        listenLater();
}

void CommandSheetModel::listenAgain()
{
    listenLater();
}

void CommandSheetModel::close()
{
    if (m_nav)
        m_nav->closeSheet();
}

void CommandSheetModel::startRecording(VoiceKind kind)
{
    Haptics::shared()->lightImpact();
    m_ear->bumpGeneration();
    if (m_ear->listening())
        m_ear->stop(false);
    Q_EMIT changed();
    [](QPointer<CommandSheetModel> self, VoiceKind kind) -> QCoro::Task<> {
        if (!self)
            co_return;
        // The recording sheet takes the command sheet's place.
        if (!self->m_recorder) {
            co_await startVoiceRecording(self->m_voice, self->m_nav, kind);
            co_return;
        }
        const bool recording = co_await self->m_recorder(kind);
        if (self && recording && self->m_nav)
            self->m_nav->openSheet(AppSheet::Kind::Voice);
    }(this, kind);
}

void CommandSheetModel::switchToTyping()
{
    Haptics::shared()->lightImpact();
    m_ear->bumpGeneration();
    if (m_ear->listening())
        m_ear->stop(true);
    if (!m_nav)
        return;
    m_nav->closeSheet();
    QPointer<Navigation> nav = m_nav;
    Timer::singleShot(typingMs, nav, [nav] {
        if (nav)
            nav->setAskOpen(true);
    });
}

void CommandSheetModel::undoLast()
{
    const std::function<bool()> undo = std::exchange(m_undo, nullptr);
    const bool undone = !undo || undo();
    if (!undone) {
        // It could not be undone: say so and stay on the result.
        m_canUndo = false;
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Не получилось отменить"));
        Q_EMIT changed();
        return;
    }
    if (m_nav)
        m_nav->showNotice(QStringLiteral("arrow.uturn.backward"), uiText("Отменено"));
    setPhase(Listening);
    listenLater();
}

void CommandSheetModel::declineChoice()
{
    setPhase(Listening);
    listenLater();
}

void CommandSheetModel::confirmChoice()
{
    QString text;
    if (m_choice && m_choice->apply)
        text = m_choice->apply(QStringList(m_picked.begin(), m_picked.end()));
    m_icon = QStringLiteral("checkmark.circle");
    m_title = text;
    m_detail.clear();
    m_canUndo = false;
    setPhase(Done);
}

void CommandSheetModel::toggleChoice(const QString &id)
{
    Haptics::shared()->selection();
    if (!m_picked.remove(id))
        m_picked.insert(id);
    Q_EMIT changed();
}

void CommandSheetModel::choosePerson(const QString &id)
{
    Haptics::shared()->lightImpact();
    if (m_choice && m_choice->pickPerson) {
        const AssistantReply next = m_choice->pickPerson(id);
        applyReply(next, QString());
    }
}

void CommandSheetModel::cancelPersonPick()
{
    if (m_who && m_choice && m_choice->kind == K::Done) {
        const AssistantReply who = *m_who;
        applyReply(who, QString());
        return;
    }
    setPhase(Listening);
    listenLater();
}

void CommandSheetModel::reopenPersonPick()
{
    Haptics::shared()->selection();
    m_choice = m_who;
    setPhase(Person);
}

void CommandSheetModel::reset()
{
    m_phase = Listening;
    m_undo = nullptr;
    m_choice.reset();
    m_who.reset();
    m_picked.clear();
    m_hintIndex = 0;
    m_starting = true;
    m_ear->clearError();
    Q_EMIT changed();
}

} // namespace dunmar::assistant
