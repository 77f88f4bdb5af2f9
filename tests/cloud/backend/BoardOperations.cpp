// The shared boards of the test back end: share, join, sync, leave, and the
// board files that only members reach. Its merge is its own, kept apart from
// the program's: per card by stamp (a tie keeps the newer arrival), the
// header by its stamp, tombstones by their latest date, files joined by id.
#include "backend/TestBackend.h"

#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QUuid>

namespace dunmar::test {

namespace {

using namespace Qt::StringLiterals;

constexpr QLatin1StringView alphabet("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");

QString makeCode()
{
    QString code;
    for (int i = 0; i < 12; ++i)
        code += alphabet.at(qsizetype(crypto::randomBelow(quint32(alphabet.size()))));
    return code;
}

double stampOf(const QJsonObject &card)
{
    const QJsonValue updated = card.value("updatedAt"_L1);
    return updated.isDouble() ? updated.toDouble() : card.value("createdAt"_L1).toDouble();
}

QJsonArray joinFiles(const QJsonArray &a, const QJsonArray &b)
{
    QJsonArray out = a;
    QSet<QString> ids;
    for (const QJsonValue &f : a)
        ids.insert(f.toObject().value("id"_L1).toString().toUpper());
    for (const QJsonValue &f : b)
        if (!ids.contains(f.toObject().value("id"_L1).toString().toUpper()))
            out.append(f);
    return out;
}

QJsonObject mergeBoards(const QJsonObject &stored, const QJsonObject &incoming)
{
    QJsonObject out = stored;
    if (incoming.value("metaAt"_L1).toDouble() >= stored.value("metaAt"_L1).toDouble())
        for (const char *key : {"name", "color", "icon", "columns", "metaAt"})
            if (incoming.contains(QLatin1String(key)))
                out.insert(QLatin1String(key), incoming.value(QLatin1String(key)));
    QJsonObject deleted = stored.value("deleted"_L1).toObject();
    const QJsonObject incomingDeleted = incoming.value("deleted"_L1).toObject();
    for (auto it = incomingDeleted.begin(); it != incomingDeleted.end(); ++it)
        if (!deleted.contains(it.key()) || deleted.value(it.key()).toDouble() < it.value().toDouble())
            deleted.insert(it.key(), it.value());
    out.insert("deleted"_L1, deleted);

    QList<QJsonObject> cards;
    QMap<QString, qsizetype> at;
    for (const QJsonValue &v : stored.value("cards"_L1).toArray()) {
        const QJsonObject c = v.toObject();
        at.insert(c.value("id"_L1).toString().toUpper(), cards.size());
        cards << c;
    }
    for (const QJsonValue &v : incoming.value("cards"_L1).toArray()) {
        QJsonObject c = v.toObject();
        const QString id = c.value("id"_L1).toString().toUpper();
        if (id.isEmpty())
            continue;
        const auto found = at.constFind(id);
        if (found == at.cend()) {
            at.insert(id, cards.size());
            cards << c;
            continue;
        }
        QJsonObject &old = cards[found.value()];
        const QJsonArray files = joinFiles(old.value("files"_L1).toArray(), c.value("files"_L1).toArray());
        if (stampOf(c) >= stampOf(old))
            old = c;
        old.insert("files"_L1, files);
    }
    QJsonArray kept;
    for (const QJsonObject &c : cards) {
        const QJsonValue gone = deleted.value(c.value("id"_L1).toString().toUpper());
        if (gone.isDouble() && gone.toDouble() >= stampOf(c))
            continue;
        kept.append(c);
    }
    out.insert("cards"_L1, kept);
    return out;
}

QStringList membersOf(const QJsonObject &board)
{
    QStringList out;
    for (const QJsonValue &m : board.value("members"_L1).toArray())
        out << m.toString();
    return out;
}

// A change of the members is a change of the board: the version grows, so
// that every member's next pull sees who is in.
void setMembers(QJsonObject &board, const QStringList &members)
{
    if (members == membersOf(board))
        return;
    board.insert("members"_L1, QJsonArray::fromStringList(members));
    board.insert("version"_L1, board.value("version"_L1).toInteger() + 1);
}

} // namespace

void installBoardOperations(TestBackend &backend)
{
    using A = TestBackend::Access;
    TestBackend *b = &backend;

    const auto reply = [b](const QString &code, const QString &caller) {
        const QJsonObject &s = b->boards[code];
        QJsonArray members;
        for (const QString &id : membersOf(s)) {
            QJsonObject m{{"id", id}, {"owner", id == s.value("owner"_L1).toString()}, {"me", id == caller}};
            const TestBackend::Account *a = b->accountOf(id);
            const QString name = a ? a->profile.value("name"_L1).toString() : QString();
            if (!name.isEmpty())
                m.insert("name"_L1, name);
            members.append(m);
        }
        return QJsonObject{{"code", code}, {"url", s.value("url"_L1)}, {"version", s.value("version"_L1)},
                           {"members", members}, {"board", s.value("board"_L1)}};
    };
    // The board of a code for one of its members, or the refusal.
    const auto memberOf = [b](const BackendCall &c, QString &code) -> std::optional<BackendReply> {
        code = c.body.value("code"_L1).toString();
        if (!b->boards.contains(code))
            return BackendReply::error(404, u"not_found"_s, u"Проект не найден"_s);
        if (!membersOf(b->boards[code]).contains(c.account))
            return BackendReply::error(403, u"not_member"_s, u"Вы не участник проекта"_s);
        return std::nullopt;
    };

    backend.handle(u"boardShare"_s, A::Account, [b, reply](const BackendCall &c) {
        const QJsonValue board = c.body.value("board"_L1);
        if (!board.isObject())
            return BackendReply::error(400, u"missing"_s, u"Нет поля board"_s);
        QString code = makeCode();
        while (b->boards.contains(code))
            code = makeCode();
        b->boards.insert(code, QJsonObject{{"owner", c.account}, {"members", QJsonArray{c.account}}, {"version", 1},
                                           {"url", u"https://dunmar.app/p/"_s + code},
                                           {"board", mergeBoards({}, board.toObject())}});
        return BackendReply::ok(reply(code, c.account));
    });
    // What a board's link leads to, asked before joining: its name and its owner's.
    backend.handle(u"boardPeek"_s, A::Account, [b](const BackendCall &c) {
        const QString code = c.body.value("code"_L1).toString();
        if (!b->boards.contains(code))
            return BackendReply::error(404, u"not_found"_s, u"Проект не найден"_s);
        const QJsonObject &s = b->boards[code];
        QJsonObject out{{"name", s.value("board"_L1).toObject().value("name"_L1)}};
        if (const TestBackend::Account *owner = b->accountOf(s.value("owner"_L1).toString()))
            out.insert("from"_L1, owner->profile.value("name"_L1));
        return BackendReply::ok(out);
    });
    backend.handle(u"boardJoin"_s, A::Account, [b, reply](const BackendCall &c) {
        const QString code = c.body.value("code"_L1).toString();
        if (!b->boards.contains(code))
            return BackendReply::error(404, u"not_found"_s, u"Проект не найден"_s);
        QJsonObject &s = b->boards[code];
        QStringList members = membersOf(s);
        if (!members.contains(c.account)) {
            if (members.size() >= TestBackend::maxBoardMembers)
                return BackendReply::error(409, u"full"_s, u"В проекте нет мест"_s);
            members << c.account;
            setMembers(s, members);
        }
        return BackendReply::ok(reply(code, c.account));
    });
    backend.handle(u"boardSync"_s, A::Account, [b, reply, memberOf](const BackendCall &c) {
        QString code;
        if (auto refused = memberOf(c, code))
            return *refused;
        QJsonObject &s = b->boards[code];
        const QJsonValue pushed = c.body.value("board"_L1);
        if (pushed.isObject()) {
            const QJsonObject merged = mergeBoards(s.value("board"_L1).toObject(), pushed.toObject());
            if (merged != s.value("board"_L1).toObject()) {
                s.insert("board"_L1, merged);
                s.insert("version"_L1, s.value("version"_L1).toInteger() + 1);
            }
        } else if (c.body.value("version"_L1).toInteger(-1) == s.value("version"_L1).toInteger()) {
            return BackendReply::ok({{"unchanged", true}});
        }
        return BackendReply::ok(reply(code, c.account));
    });
    backend.handle(u"boardLeave"_s, A::Account, [b, reply, memberOf](const BackendCall &c) {
        QString code;
        if (auto refused = memberOf(c, code))
            return *refused;
        QJsonObject &s = b->boards[code];
        const QString owner = s.value("owner"_L1).toString();
        QStringList members = membersOf(s);
        const QJsonValue member = c.body.value("member"_L1);
        if (!member.isString()) {
            if (c.account == owner) {
                b->boards.remove(code);
                return BackendReply::ok({{"deleted", true}});
            }
            members.removeAll(c.account);
            setMembers(s, members);
            return BackendReply::ok({});
        }
        if (c.account != owner)
            return BackendReply::error(403, u"not_owner"_s, u"Убирать участников может только владелец"_s);
        if (member.toString() == owner) {
            b->boards.remove(code);
            return BackendReply::ok({{"deleted", true}});
        }
        members.removeAll(member.toString());
        setMembers(s, members);
        return BackendReply::ok(reply(code, c.account));
    });

    // Board files: only a member of the target board uploads or fetches them.
    backend.handle(u"fileUpload"_s, A::Account, [b](const BackendCall &c) {
        if (b->chatFault(c.op))
            return b->chatFaultReply();
        const QString scope = c.body.value("scope"_L1).toString(), target = c.body.value("target"_L1).toString(),
                      name = c.body.value("name"_L1).toString();
        if (scope.isEmpty() || name.isEmpty())
            return BackendReply::error(400, u"missing"_s, u"Нет поля scope"_s);
        if (scope == "board"_L1 && !membersOf(b->boards.value(target)).contains(c.account))
            return BackendReply::error(403, u"not_member"_s, u"Вы не участник проекта"_s);
        const QString key = u"%1/%2/%3/%4"_s.arg(scope, target, QUuid::createUuid().toString(QUuid::Id128), name);
        return BackendReply::ok({{"key", key},
                                 {"put", b->storageUrl(u"put/"_s + QString::fromLatin1(key.toUtf8().toHex()))}});
    });
    backend.handle(u"fileGet"_s, A::Account, [b](const BackendCall &c) {
        if (b->chatFault(c.op))
            return b->chatFaultReply();
        const QString key = c.body.value("key"_L1).toString();
        const QStringList parts = key.split(u'/');
        if (parts.size() > 1 && parts[0] == "board"_L1 && !membersOf(b->boards.value(parts[1])).contains(c.account))
            return BackendReply::error(403, u"not_member"_s, u"Вы не участник проекта"_s);
        return BackendReply::ok({{"url", b->storageUrl(u"get/"_s + QString::fromLatin1(key.toUtf8().toHex()))}});
    });
}

} // namespace dunmar::test
