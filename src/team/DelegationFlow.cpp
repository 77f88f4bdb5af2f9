#include "team/DelegationFlow.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "people/NameForms.h"
#include "people/NameRules.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "reminders/RemindersStore.h"
#include "team/HandOffOpener.h"
#include "team/TaskStatus.h"
#include "team/TeamStore.h"

namespace dunmar {

namespace {

QString dueEnding(const QDateTime &due, bool english)
{
    return ruDateFormatter(QStringLiteral("EEEE, d MMMM"), english).format(due);
}

QString statusIcon(TaskStatus s)
{
    switch (s) {
    case TaskStatus::Accepted: return QStringLiteral("checkmark.circle");
    case TaskStatus::Working: return QStringLiteral("hammer");
    case TaskStatus::Help: return QStringLiteral("hand.raised");
    case TaskStatus::Postpone: return QStringLiteral("calendar.badge.clock");
    case TaskStatus::Done: return QStringLiteral("checkmark.circle.fill");
    }
    return {};
}

} // namespace

DelegationFlow::DelegationFlow(TeamStore *team, DunmarCloud *cloud, Navigation *nav, QObject *parent)
    : QObject(parent), m_team(team), m_cloud(cloud), m_nav(nav)
{
}

void DelegationFlow::setPeople(PeopleStore *people) { m_people = people; }
void DelegationFlow::setReminders(RemindersStore *reminders) { m_reminders = reminders; }
void DelegationFlow::setMeetings(MeetingStore *meetings) { m_meetings = meetings; }

QString DelegationFlow::taskLink(const QString &code)
{
    return QStringLiteral("https://dunmar.app/t/") + code;
}

void DelegationFlow::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

std::optional<QString> DelegationFlow::assigneeFor(const QString &person) const
{
    const QString key = trimHorizontal(person).toLower();
    if (key.isEmpty())
        return std::nullopt;
    if (m_hooks.members)
        for (const cloud::Member &m : m_hooks.members())
            if (!m.me && m.name.toLower() == key)
                return m.id;
    // Outside the team: a contact whose dossier is linked to an account has the program.
    if (m_people)
        for (const Person &p : m_people->people())
            if (p.account && !p.account->isEmpty() && trimHorizontal(p.name).toLower() == key)
                return p.account;
    return std::nullopt;
}

std::optional<QString> DelegationFlow::checkBackReminder(const QString &person, const QString &title,
                                                         const std::optional<QDateTime> &due)
{
    if (!due || !m_reminders || !m_reminders->access())
        return std::nullopt;
    const QTimeZone zone = Clock::instance().timeZone();
    RemindersStore::Schedule schedule;
    schedule.day = due->toTimeZone(zone).date().startOfDay(zone);
    schedule.minutes = m_hooks.checkBackMinutes ? m_hooks.checkBackMinutes() : 600;
    return m_reminders->add(phraseWithGenitive("Проверить у %1: %2", "Проверить: %1 — %2", person, title), schedule,
                            uiText("Поручение из Дунмара"));
}

Delegation DelegationFlow::delegate(const QString &title, const QString &person, const std::optional<QString> &phone,
                                    const std::optional<QString> &assignee, const std::optional<QDateTime> &due,
                                    const std::optional<QString> &note, const std::optional<QUuid> &meetingID,
                                    const std::optional<QUuid> &planTaskID, bool share)
{
    const QString name = trimHorizontal(person);
    if (m_people)
        m_people->findOrAdd(name, phone);
    Delegation d = Delegation::make(tidySentence(title), name);
    d.phone = phone ? phone : m_team->phoneFor(name);
    d.assignee = assignee ? assignee : assigneeFor(name);
    d.due = due;
    d.note = note;
    d.meetingID = meetingID;
    d.planTaskID = planTaskID;
    d.checkReminderID = checkBackReminder(name, d.title, due);
    m_team->insertFront(d);
    if (share)
        QCoro::connect(this->share(d), this, [] {});
    else
        notice(QStringLiteral("person.crop.circle.badge.checkmark"), uiText("Поручено: %1").arg(name));
    return d;
}

QList<Delegation> DelegationFlow::delegateMeetingTasks(const QList<MeetingTaskEntry> &items, const QString &person,
                                                       const std::optional<QString> &phone, const QUuid &meetingID,
                                                       const QString &meetingTitle, bool share)
{
    const QString name = trimHorizontal(person);
    if (name.isEmpty() || items.isEmpty())
        return {};
    if (m_people)
        m_people->findOrAdd(name, phone);
    const auto assignee = assigneeFor(name);
    QList<Delegation> batch;
    for (const MeetingTaskEntry &e : items) {
        Delegation d = Delegation::make(tidySentence(e.title), name);
        d.phone = phone ? phone : m_team->phoneFor(name);
        d.assignee = assignee;
        d.due = e.due;
        d.note = e.note;
        d.meetingID = meetingID;
        d.planTaskID = e.planTaskID;
        if (share) {
            // No code without the secure source: the record waits unshared.
            if (const auto code = DunmarCloud::newCode()) {
                d.shareCode = code;
                d.shareURL = taskLink(*code);
            }
        }
        d.checkReminderID = checkBackReminder(name, d.title, d.due);
        batch << d;
    }
    for (const Delegation &d : batch)
        m_team->insertFront(d);
    if (share)
        QCoro::connect(sendMeetingBatch(batch, name, phone, assignee, meetingTitle), this, [] {});
    else
        notice(QStringLiteral("person.crop.circle.badge.checkmark"),
               uiText("Поручено %1: %2").arg(name).arg(batch.size()));
    return batch;
}

QCoro::Task<bool> DelegationFlow::upload(Delegation d)
{
    if (!d.shareCode || !m_cloud)
        co_return false;
    std::optional<QJsonObject> reply;
    const bool asked = m_cloud->account().has_value();
    if (asked) {
        QJsonObject body{{QStringLiteral("op"), QStringLiteral("share")},
                         {QStringLiteral("title"), d.title},
                         {QStringLiteral("person"), d.person},
                         {QStringLiteral("from"), trimHorizontal(m_hooks.myName ? m_hooks.myName() : QString())},
                         {QStringLiteral("note"), d.note.value_or(QString())},
                         {QStringLiteral("code"), *d.shareCode},
                         {QStringLiteral("remind"), true}};
        if (d.assignee)
            body.insert(QStringLiteral("assignee"), *d.assignee);
        if (d.due)
            body.insert(QStringLiteral("due"), cloud::formatDay(*d.due));
        QPointer<DunmarCloud> cloud = m_cloud;
        auto answer = co_await cloud->request(body);
        reply = std::move(answer);
    }
    const bool ok = reply && reply->value(QLatin1String("code")).isString() && reply->value(QLatin1String("url")).isString();
    if (!ok) {
        const QString why = m_cloud && m_cloud->lastError() ? *m_cloud->lastError() : QStringLiteral("нет ответа");
        platform::log(QStringLiteral("поручение не ушло в облако: ") + why);
        // Only a request that was made and failed is a failed delivery.
        if (asked && m_team) {
            if (auto stored = m_team->find(d.id); stored && !stored->isUploaded() && !stored->shareFailed.value_or(false)) {
                stored->shareFailed = true;
                m_team->update(*stored);
            }
        }
        co_return false;
    }
    if (m_team) {
        if (auto stored = m_team->find(d.id)) {
            stored->shareUploaded = true;
            stored->shareFailed.reset();
            // To a user of the program the back end is the delivery: a retry that lands sends it.
            if (stored->assignee && !stored->sentAt)
                stored->sentAt = Clock::instance().now();
            m_team->update(*stored);
        }
    }
    co_return true;
}

QCoro::Task<> DelegationFlow::share(Delegation d)
{
    QPointer<DelegationFlow> self(this);
    Delegation copy = m_team->find(d.id).value_or(d);
    if (!copy.shareURL) {
        const auto code = DunmarCloud::newCode();
        if (!code) {
            platform::log(QStringLiteral("поручение: нет кода — источник случайных чисел не ответил"));
            notice(QStringLiteral("exclamationmark.triangle"), uiText("Не ушло — нет связи с облаком, попробую ещё раз позже"));
            co_return;
        }
        copy.shareCode = code;
        copy.shareURL = taskLink(*code);
        if (auto stored = m_team->find(d.id)) {
            stored->shareCode = copy.shareCode;
            stored->shareURL = copy.shareURL;
            m_team->update(*stored);
        }
    }
    if (copy.assignee) {
        co_await upload(copy);
        if (!self)
            co_return;
        auto stored = m_team->find(copy.id);
        if (stored && stored->isUploaded()) {
            stored->sentAt = Clock::instance().now();
            m_team->update(*stored);
            notice(QStringLiteral("person.crop.circle.badge.checkmark"), uiText("%1 получит поручение в Дунмар").arg(copy.person));
        } else {
            notice(QStringLiteral("exclamationmark.triangle"), uiText("Не ушло — нет связи с облаком, попробую ещё раз позже"));
        }
        co_return;
    }
    if (!copy.isUploaded())
        QCoro::connect(upload(copy), this, [](bool) {});
    const QUuid id = copy.id;
    const QString person = copy.person;
    auto completion = [self, id, person](bool completed) {
        if (!completed || !self)
            return;
        self->markSent({id});
        self->notice(QStringLiteral("paperplane.fill"), uiText("Отправлено: %1").arg(person));
    };
    if (!copy.phone) {
        m_shareTitle = uiText("Отправить: %1").arg(person);
        presentShare(copy.shareText(), completion);
    } else {
        chooseMessenger(copy, *copy.phone, std::nullopt, std::nullopt, completion);
    }
}

QString DelegationFlow::assignmentWord(qint64 n, bool english)
{
    return pluralForm(n, "поручение", "поручения", "поручений", english);
}

QString DelegationFlow::meetingMessage(const QList<Delegation> &batch, const QString &person,
                                       const QString &meetingTitle, bool english)
{
    QStringList lines{uiText("%1, поручения по совещанию «%2»:").arg(person, meetingTitle)};
    int n = 0;
    for (const Delegation &d : batch) {
        QString line = QStringLiteral("%1. %2").arg(++n).arg(d.title);
        if (d.due)
            line += uiText(" — срок: %1").arg(dueEnding(*d.due, english));
        lines << line;
        if (d.shareURL)
            lines << QStringLiteral("   ") + uiText("Добавить к себе: %1").arg(*d.shareURL);
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> DelegationFlow::sendMeetingBatch(QList<Delegation> batch, QString person, std::optional<QString> phone,
                                               std::optional<QString> assignee, QString meetingTitle)
{
    QPointer<DelegationFlow> self(this);
    QList<QUuid> ids;
    for (const Delegation &d : batch)
        ids << d.id;

    if (!assignee) {
        // The message is offered a moment after the sheet closed, while the uploads run on.
        const QString message = meetingMessage(batch, person, meetingTitle, appLanguageIsEnglish());
        Timer::singleShot(450, this, [self, batch, person, phone, message, ids] {
            if (!self || batch.isEmpty())
                return;
            const std::optional<QString> number = phone ? phone : self->m_team->phoneFor(person);
            auto completion = [self, ids, person](bool completed) {
                if (!completed || !self)
                    return;
                self->markSent(ids);
                self->notice(QStringLiteral("paperplane.fill"), uiText("Отправлено: %1").arg(person));
            };
            if (number) {
                self->chooseMessenger(batch.first(), *number, message, ids, completion);
            } else {
                self->m_shareTitle = uiText("Отправить: %1").arg(person);
                self->presentShare(message, completion);
            }
        });
    }

    // Only what the back end took counts as delivered; the rest waits for the sync.
    QList<QUuid> accepted;
    for (const Delegation &d : batch) {
        const bool ok = co_await upload(d);
        if (!self)
            co_return;
        if (ok)
            accepted << d.id;
    }
    if (!assignee)
        co_return;
    markSent(accepted);
    const qint64 waiting = batch.size() - accepted.size();
    const bool english = appLanguageIsEnglish();
    if (accepted.isEmpty()) {
        notice(QStringLiteral("exclamationmark.triangle"), uiText("Не ушло — нет связи с облаком, попробую ещё раз позже"));
    } else if (waiting == 0) {
        notice(QStringLiteral("person.crop.circle.badge.checkmark"),
               uiText("%1 получит %2 %3 в Дунмар").arg(person).arg(accepted.size()).arg(assignmentWord(accepted.size(), english)));
    } else {
        notice(QStringLiteral("exclamationmark.triangle"),
               uiText("%1 получит %2 %3 в Дунмар, %4 ждут связи с облаком")
                   .arg(person)
                   .arg(accepted.size())
                   .arg(assignmentWord(accepted.size(), english))
                   .arg(waiting));
    }
}

void DelegationFlow::presentShare(const QString &text, std::function<void(bool)> completion)
{
    if (m_hooks.shareSheet) {
        m_hooks.shareSheet(text, std::move(completion));
        return;
    }
    m_shareText = text;
    m_shareDone = std::move(completion);
    Q_EMIT shareChanged();
}

void DelegationFlow::finishShare(bool completed)
{
    if (!m_shareText)
        return;
    auto done = std::move(m_shareDone);
    m_shareText.reset();
    m_shareTitle.clear();
    m_shareDone = nullptr;
    Q_EMIT shareChanged();
    if (done)
        done(completed);
}

void DelegationFlow::markSent(const QList<QUuid> &ids)
{
    const QDateTime now = Clock::instance().now();
    for (const QUuid &id : ids) {
        if (auto stored = m_team->find(id)) {
            stored->sentAt = now;
            m_team->update(*stored);
        }
    }
}

QCoro::Task<> DelegationFlow::sync()
{
    QPointer<DelegationFlow> self(this);
    QList<Delegation> polled;
    for (const Delegation &d : m_team->items()) {
        if (!d.shareCode || d.done)
            continue;
        if (!d.isUploaded())
            QCoro::connect(upload(d), this, [](bool) {});
        polled << d;
    }
    if (polled.isEmpty() || !m_cloud)
        co_return;
    QStringList codes;
    for (const Delegation &d : polled)
        codes << *d.shareCode;
    QPointer<DunmarCloud> cloud = m_cloud;
    const QMap<QString, QString> states = co_await cloud->shareStatus(codes);
    if (!self || states.isEmpty())
        co_return;
    for (const Delegation &d : polled) {
        const auto it = states.constFind(*d.shareCode);
        if (it == states.cend() || std::optional<QString>(it.value()) == d.state)
            continue;
        applyRemoteState(d.id, it.value());
        const auto status = taskStatusFromRaw(it.value());
        if (!status)
            continue;
        if (*status == TaskStatus::Done)
            notice(statusIcon(*status), uiText("%1 сделал: %2").arg(d.person, d.title));
        else
            notice(statusIcon(*status), uiText("%1: %2 — %3").arg(d.person, taskStatusPhrase(*status), d.title));
    }
}

void DelegationFlow::applyRemoteState(const QUuid &id, const QString &state)
{
    if (auto stored = m_team->find(id)) {
        stored->state = state;
        m_team->update(*stored);
    }
    if (state == taskStatusRaw(TaskStatus::Done))
        updateState(id, true, true, false);
}

void DelegationFlow::updateState(const QUuid &id, bool done, bool updatePlanTask, bool tellCloud)
{
    const auto found = m_team->find(id);
    if (!found || found->done == done)
        return;
    const Delegation copy = *found;
    Delegation d = copy;
    d.done = done;
    d.doneAt = done ? std::optional<QDateTime>(Clock::instance().now()) : std::nullopt;
    if (done && copy.checkReminderID) {
        if (m_reminders)
            m_reminders->remove(*copy.checkReminderID);
        d.checkReminderID.reset();
    }
    m_team->update(d);
    if (updatePlanTask && copy.meetingID && copy.planTaskID && m_meetings)
        m_meetings->updateTask(done, *copy.planTaskID, *copy.meetingID);
    if (tellCloud && copy.shareCode && m_cloud) {
        QString state = taskStatusRaw(TaskStatus::Done);
        if (!done)
            state = !copy.state || *copy.state == QLatin1String("sent") ? QStringLiteral("sent")
                                                                         : taskStatusRaw(TaskStatus::Accepted);
        QCoro::connect(m_cloud->setTaskState(*copy.shareCode, state), this, [] {});
    }
}

void DelegationFlow::cancel(const Delegation &d)
{
    if (d.checkReminderID && m_reminders)
        m_reminders->remove(*d.checkReminderID);
    if (d.shareCode && m_cloud)
        QCoro::connect(m_cloud->unshare(*d.shareCode), this, [] {});
    m_team->remove(d.id);
}

void DelegationFlow::chooseMessenger(const Delegation &d, const QString &phone, const std::optional<QString> &text,
                                     const std::optional<QList<QUuid>> &ids, std::function<void(bool)> completion)
{
    HandOff h;
    h.record = d;
    h.text = text.value_or(d.shareText());
    h.ids = ids.value_or(QList<QUuid>{d.id});
    h.sheet = handOffSheet(d.person, phone, h.text, HandOffOpener::shared()->handlers());
    h.completion = std::move(completion);
    m_handOff = std::move(h);
    Q_EMIT handOffChanged();
}

QVariantMap DelegationFlow::handOffView() const
{
    if (!m_handOff)
        return {};
    QStringList choices;
    for (const HandOffChoice &c : m_handOff->sheet.choices)
        choices << c.title;
    return {{QStringLiteral("title"), m_handOff->sheet.title},
            {QStringLiteral("message"), m_handOff->sheet.message},
            {QStringLiteral("choices"), choices}};
}

void DelegationFlow::dismissHandOff()
{
    if (!m_handOff)
        return;
    m_handOff.reset();
    Q_EMIT handOffChanged();
}

void DelegationFlow::pickHandOff(int index)
{
    if (!m_handOff || index < 0 || index >= m_handOff->sheet.choices.size())
        return;
    const HandOff h = *m_handOff;
    const HandOffChoice choice = h.sheet.choices[index];
    if (choice.kind == HandOffKind::Other) {
        // The share sheet is up before the choice goes, so something always waits.
        m_handOff.reset();
        presentShare(h.text, h.completion);
        Q_EMIT handOffChanged();
        return;
    }
    dismissHandOff();
    if (choice.copiesText && m_hooks.copyText)
        m_hooks.copyText(h.text);
    QPointer<DelegationFlow> self(this);
    HandOffOpener::shared()->open(choice.link, [self, h, choice](bool opened) {
        if (!self)
            return;
        if (!opened) {
            self->notice(QStringLiteral("exclamationmark.triangle"), uiText("Приложение не открылось — отправьте через «Другое»"));
            return;
        }
        self->markSent(h.ids);
        if (choice.copiesText)
            self->notice(QStringLiteral("doc.on.clipboard"), uiText("Текст скопирован — вставьте в чат"));
        else
            self->notice(QStringLiteral("paperplane.fill"), uiText("Открыт чат: %1").arg(h.record.person));
    });
}

} // namespace dunmar
