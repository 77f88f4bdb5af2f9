#include "assistant/PersonCandidates.h"

#include "kit/UiText.h"

#include <QSet>

namespace dunmar {

QString PersonCandidate::id() const
{
    if (account)
        return QStringLiteral("acc:") + *account;
    if (!personID)
        return QStringLiteral("cal:") + name;
    return QStringLiteral("doc:") + personID->toString(QUuid::WithoutBraces).toUpper();
}

QString PersonCandidate::sourceText() const
{
    switch (source) {
    case Source::Dossier: return uiText("знакомство");
    case Source::Dunmar: return uiText("в Дунмаре");
    case Source::Team: return uiText("в команде");
    case Source::Calendar: return uiText("в Календаре");
    }
    return {};
}

QString nameKey(const QString &name)
{
    const QString lowered = name.toLower();
    QString out;
    out.reserve(lowered.size());
    bool gap = false;
    for (QChar c : lowered) {
        if (c == u'ё')
            c = u'е';
        if (!c.isLetter()) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out += u' ';
        gap = false;
        out += c;
    }
    return out;
}

namespace {

void addCandidate(QList<PersonCandidate> &list, const PersonCandidate &c)
{
    if (c.account) {
        for (PersonCandidate &entry : list) {
            if (entry.account == c.account) {
                if (!entry.personID)
                    entry.personID = c.personID;
                if (!c.personID)
                    entry.name = c.name;
                return;
            }
        }
    }
    list.append(c);
}

} // namespace

QList<PersonCandidate> personCandidates(const QString &spoken, const PeopleSources &sources)
{
    using S = PersonCandidate::Source;
    const QString spokenKey = nameKey(spoken);
    if (spokenKey.isEmpty())
        return {};
    auto matches = [&](const QString &name) {
        return sources.namesMatch ? sources.namesMatch(name, spoken) : nameKey(name) == spokenKey;
    };
    auto notMine = [&](const QString &account) { return !sources.ownAccount || account != *sources.ownAccount; };
    auto cardName = [&](const QString &account) -> QString {
        for (const auto &card : sources.cards) {
            if (card.account == account && !card.name.isEmpty())
                return card.name;
        }
        return {};
    };

    QList<PersonCandidate> list;
    for (const auto &person : sources.dossier) {
        if (!matches(person.name))
            continue;
        QString name = person.name;
        if (person.account) {
            if (const QString card = cardName(*person.account); !card.isEmpty())
                name = card;
        }
        addCandidate(list, {name, person.account, person.id, person.account ? S::Dunmar : S::Dossier});
    }
    for (const auto &chat : sources.directChats) {
        if (notMine(chat.account) && matches(chat.name))
            addCandidate(list, {chat.name, chat.account, std::nullopt, S::Dunmar});
    }
    for (const auto &member : sources.team) {
        if (!member.me && matches(member.name))
            addCandidate(list, {member.name, member.account, std::nullopt, S::Team});
    }
    for (const auto &card : sources.cards) {
        if (notMine(card.account) && matches(card.name))
            addCandidate(list, {card.name, card.account, std::nullopt, S::Dunmar});
    }

    // One person seen twice: once by account, once in the dossier only.
    QList<PersonCandidate> withAccount, dossierOnly;
    for (const auto &c : list) {
        if (c.account)
            withAccount.append(c);
        else if (c.personID)
            dossierOnly.append(c);
    }
    if (withAccount.size() == 1 && dossierOnly.size() == 1 && nameKey(withAccount[0].name) == nameKey(dossierOnly[0].name)) {
        const QString a = withAccount[0].id();
        const QString b = dossierOnly[0].id();
        for (auto &c : list) {
            if (c.id() == a) {
                if (!c.personID)
                    c.personID = dossierOnly[0].personID;
                break;
            }
        }
        list.removeIf([&](const PersonCandidate &c) { return c.id() == b; });
    }

    if (list.isEmpty() && sources.calendarAccess) {
        QSet<QString> seen;
        for (const QString &attendee : sources.calendarAttendees) {
            if (!matches(attendee))
                continue;
            const QString key = nameKey(attendee);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            addCandidate(list, {attendee, std::nullopt, std::nullopt, S::Calendar});
        }
    }
    return list;
}

AssistantReply personPickReply(const QString &spoken, const QList<PersonCandidate> &candidates,
                               std::function<AssistantReply(const QString &id)> pick)
{
    AssistantReply r;
    r.kind = AssistantReply::Kind::Choose;
    r.icon = QStringLiteral("person.2");
    r.title = uiText("Какой %1?").arg(spoken);
    for (const auto &c : candidates) {
        r.choices.append({c.id(), c.name, c.sourceText(), false});
        r.whoOptions.append({c.id(), c.name, c.account, c.sourceText()});
    }
    r.choices.append({QStringLiteral("new"), uiText("Новый человек"), uiText("добавить в знакомства"), false});
    r.confirm = uiText("Выбрать");
    r.apply = [pick](const QStringList &picked) {
        const AssistantReply done = pick(picked.isEmpty() ? QStringLiteral("new") : picked.first());
        return done.detail.isEmpty() ? done.title : done.title + u'\n' + done.detail;
    };
    r.pickPerson = pick;
    return r;
}

} // namespace dunmar
