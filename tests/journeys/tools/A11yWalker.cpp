// Walks a program's accessibility tree (AT-SPI) for the journeys' harness. Each
// level of the tree is asked about in one batch of calls in flight together, so
// a walk costs a few round trips per level; done here rather than in Python, the
// harness's side of a walk costs a few milliseconds instead of tens.
//
//   journey_a11y_walker <accessibility bus address>
//
// One request per line on stdin, one JSON answer per line on stdout:
//   {"app": ":1.5", "textRoles": [...], "keptRoles": [...], "showing": 25, "visible": 30}
//   {"elements": [{"bus", "path", "name", "text", "role", "states": [...], "rect": [x, y, w, h]}]}
// The elements are the showing ones that have a name or a text, depth first. Below
// the application's windows, what does not show is left out with all it holds;
// the windows themselves, and elements of the kept roles, are walked shown or not.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace {

const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
constexpr int kInFlight = 200; // calls sent before the first answer is awaited
constexpr int kDeepest = 60;

struct Ref
{
    QString bus;
    QString path;
    bool operator==(const Ref &other) const { return bus == other.bus && path == other.path; }
};
size_t qHash(const Ref &ref, size_t seed = 0) { return qHashMulti(seed, ref.bus, ref.path); }

struct Call
{
    Ref ref;
    QString interface;
    QString method;
    QVariantList args;
};

// Sends every call, at most kInFlight unanswered at once; the answers in order,
// nothing for a call that failed (an element gone meanwhile).
QList<std::optional<QVariantList>> ask(const QDBusConnection &bus, const QList<Call> &calls)
{
    QList<std::optional<QVariantList>> answers(calls.size());
    std::deque<std::pair<qsizetype, QDBusPendingCall>> open;
    auto collect = [&] {
        auto [i, call] = open.front();
        open.pop_front();
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            answers[i] = reply.arguments();
    };
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (open.size() >= kInFlight)
            collect();
        const Call &c = calls[i];
        QDBusMessage message = QDBusMessage::createMethodCall(c.ref.bus, c.ref.path, c.interface, c.method);
        message.setArguments(c.args);
        open.emplace_back(i, bus.asyncCall(message));
    }
    while (!open.empty())
        collect();
    return answers;
}

QList<uint> states(const QVariant &value)
{
    QList<uint> words;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            uint word = 0;
            arg >> word;
            words.append(word);
        }
        arg.endArray();
    } else {
        for (const QVariant &word : value.toList())
            words.append(word.toUInt());
    }
    return words;
}

QList<Ref> children(const QVariant &value)
{
    QList<Ref> refs;
    if (!value.canConvert<QDBusArgument>())
        return refs;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString bus;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> bus >> path;
        arg.endStructure();
        refs.append({bus, path.path()});
    }
    arg.endArray();
    return refs;
}

QJsonArray rect(const QVariant &value)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        arg.beginStructure();
        arg >> x >> y >> w >> h;
        arg.endStructure();
    }
    return {x, y, w, h};
}

struct Node
{
    bool walked = false;
    QList<uint> states;
    uint role = 0;
    QString name;
    QString text;
    QList<Ref> children;
};

struct Rules
{
    QSet<uint> textRoles;
    QSet<uint> keptRoles;
    int showing = 0;
    int visible = 0;

    static bool has(const QList<uint> &words, int bit)
    {
        return bit / 32 < words.size() && (words[bit / 32] & (1u << (bit % 32)));
    }
    bool shows(const QList<uint> &words) const { return has(words, showing) && has(words, visible); }
};

QJsonArray walk(const QDBusConnection &bus, const QString &app, const Rules &rules)
{
    QHash<Ref, Node> nodes;
    QList<Ref> level{{app, kRoot}};
    QList<Ref> reading;
    for (int depth = 0; !level.isEmpty() || !reading.isEmpty(); ++depth) {
        // The application and its windows are asked everything at once; below
        // them the states come first, and only what shows is asked the rest.
        const bool top = depth < 2;
        QHash<Ref, QList<uint>> shown;
        QList<Ref> asked;
        if (top) {
            asked = level;
        } else {
            QList<Call> calls;
            for (const Ref &ref : level)
                calls.append({ref, kAccessible, QStringLiteral("GetState"), {}});
            const auto answers = ask(bus, calls);
            for (qsizetype i = 0; i < level.size(); ++i) {
                if (!answers[i])
                    continue; // gone meanwhile
                const QList<uint> words = states(answers[i]->first());
                if (rules.shows(words)) {
                    shown.insert(level[i], words);
                    asked.append(level[i]);
                } else {
                    nodes.insert(level[i], Node{});
                }
            }
        }
        QList<Call> calls;
        for (const Ref &ref : asked) {
            if (top)
                calls.append({ref, kAccessible, QStringLiteral("GetState"), {}});
            calls.append({ref, kAccessible, QStringLiteral("GetRole"), {}});
            calls.append({ref, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}});
            calls.append({ref, kAccessible, QStringLiteral("GetChildren"), {}});
        }
        for (const Ref &ref : reading)
            calls.append({ref, kText, QStringLiteral("GetText"), {0, -1}});
        const auto answers = ask(bus, calls);
        const int per = top ? 4 : 3;
        QList<Ref> below;
        QSet<Ref> queued;
        QList<Ref> texts;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const auto *answer = &answers[per * i];
            QList<uint> words;
            if (top) {
                if (!answer[0])
                    continue; // gone meanwhile
                words = states(answer[0]->first());
                ++answer;
            } else {
                words = shown.value(asked[i]);
            }
            Node node;
            node.states = words;
            node.role = answer[0] ? answer[0]->first().toUInt() : 0;
            node.name = answer[1] ? answer[1]->first().value<QDBusVariant>().variant().toString() : QString();
            node.children = answer[2] ? children(answer[2]->first()) : QList<Ref>();
            node.walked = depth == 0 || rules.shows(words) || rules.keptRoles.contains(node.role);
            if (node.walked && rules.textRoles.contains(node.role))
                texts.append(asked[i]);
            if (node.walked && depth < kDeepest) {
                for (const Ref &child : node.children) {
                    if (!nodes.contains(child) && !queued.contains(child)) {
                        queued.insert(child);
                        below.append(child);
                    }
                }
            }
            nodes.insert(asked[i], node);
        }
        const qsizetype textsFrom = per * asked.size();
        for (qsizetype i = 0; i < reading.size(); ++i) {
            const auto &answer = answers[textsFrom + i];
            nodes[reading[i]].text = answer ? answer->first().toString() : QString();
        }
        reading = texts;
        level = below;
    }

    // Depth first from the application, each element once.
    QList<Ref> order;
    QSet<Ref> seen;
    std::function<void(const Ref &)> visit = [&](const Ref &ref) {
        const auto found = nodes.constFind(ref);
        if (found == nodes.cend() || !found->walked || seen.contains(ref))
            return;
        seen.insert(ref);
        if (!found->name.isEmpty() || !found->text.isEmpty())
            order.append(ref);
        for (const Ref &child : found->children)
            visit(child);
    };
    visit({app, kRoot});

    QList<Call> calls;
    for (const Ref &ref : order)
        calls.append({ref, kComponent, QStringLiteral("GetExtents"), {0u}});
    const auto extents = ask(bus, calls);
    QJsonArray elements;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const Node &node = nodes[order[i]];
        QJsonArray words;
        for (uint word : node.states)
            words.append(qint64(word));
        elements.append(QJsonObject{{"bus", order[i].bus},
                                    {"path", order[i].path},
                                    {"name", node.name},
                                    {"text", node.text},
                                    {"role", qint64(node.role)},
                                    {"states", words},
                                    {"rect", extents[i] ? rect(extents[i]->first()) : QJsonArray{0, 0, 0, 0}}});
    }
    return elements;
}

QSet<uint> roles(const QJsonValue &value)
{
    QSet<uint> set;
    for (const QJsonValue &role : value.toArray())
        set.insert(uint(role.toInteger()));
    return set;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: journey_a11y_walker <accessibility bus address>\n");
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]),
                                                              QStringLiteral("journey-a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "a11y walker: no connection to %s: %s\n", argv[1],
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        Rules rules{roles(request.value("textRoles")), roles(request.value("keptRoles")),
                    request.value("showing").toInt(), request.value("visible").toInt()};
        const QJsonArray elements = walk(bus, request.value("app").toString(), rules);
        std::cout << QJsonDocument(QJsonObject{{"elements", elements}}).toJson(QJsonDocument::Compact).toStdString()
                  << std::endl;
    }
    return 0;
}
