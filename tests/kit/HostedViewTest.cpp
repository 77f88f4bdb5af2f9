#include "kit/HostedView.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;

namespace {

const QUrl reminderView(QStringLiteral("qrc:/views/Reminder.qml"));
const QUrl voiceView(QStringLiteral("qrc:/views/Voice.qml"));

// One thing a host does: its request changes, or a turn of the event loop ends.
struct Step
{
    enum Kind { Open, Close, Record, File, Turn, Failed } kind;
    QString value;
};
Step open() { return {Step::Open, {}}; }
Step close() { return {Step::Close, {}}; }
Step record(const QString &id) { return {Step::Record, id}; }
Step file(const QString &url) { return {Step::File, url}; }
Step turn() { return {Step::Turn, {}}; }
Step failed() { return {Step::Failed, {}}; }

struct Story
{
    const char *what;
    std::vector<Step> steps;
    QStringList makes; // "<file>|<record>" per view made, "" for the view taken away
};

void PrintTo(const Story &story, std::ostream *out)
{
    *out << story.what;
}

QString nameOf(const QUrl &url)
{
    return url == reminderView ? QStringLiteral("reminder") : url == voiceView ? QStringLiteral("voice") : QString();
}

} // namespace

class HostedViewStory : public ::testing::TestWithParam<Story>
{
};

TEST_P(HostedViewStory, MakesTheViewOfTheRecordAskedFor)
{
    const Story &story = GetParam();
    HostedView host;
    QStringList makes;
    QObject::connect(&host, &HostedView::make, [&](const QUrl &source, const QVariantMap &properties) {
        makes << (source.isEmpty() ? QString() : nameOf(source) + "|" + properties.value("reminderId").toString());
    });
    host.setSource(reminderView);
    for (const Step &step : story.steps) {
        switch (step.kind) {
        case Step::Open:
            host.setOpen(true);
            break;
        case Step::Close:
            host.setOpen(false);
            break;
        case Step::Record:
            host.setProperties({{QStringLiteral("reminderId"), step.value}});
            break;
        case Step::File:
            host.setSource(step.value == "reminder" ? reminderView : step.value == "voice" ? voiceView : QUrl());
            break;
        case Step::Turn:
            QCoreApplication::sendPostedEvents();
            break;
        case Step::Failed:
            host.failed();
            break;
        }
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(makes.join(", ").toStdString(), story.makes.join(", ").toStdString()) << story.what;
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostedViewStory,
    ::testing::Values(
        Story{"open A, close, open B of the same view",
              {record("A"), open(), turn(), close(), turn(), record("B"), open()},
              {"reminder|A", "reminder|B"}},
        Story{"open A, then B without closing", {record("A"), open(), turn(), record("B")}, {"reminder|A", "reminder|B"}},
        Story{"A deleted: its view closes the sheet; then B is opened",
              {record("A"), open(), turn(), close(), record(""), turn(), record("B"), open()},
              {"reminder|A", "reminder|B"}},
        Story{"open A, close, open A again: made anew", {record("A"), open(), turn(), close(), turn(), open()},
              {"reminder|A", "reminder|A"}},
        Story{"closing keeps the view while it leaves", {record("A"), open(), turn(), close(), record("")}, {"reminder|A"}},
        Story{"the opening and its record in one turn, the opening first", {open(), record("B")}, {"reminder|B"}},
        Story{"closed and opened with another record in one turn",
              {record("A"), open(), turn(), close(), record("B"), open()},
              {"reminder|A", "reminder|B"}},
        Story{"the registry names the same file again", {record("A"), open(), turn(), file("reminder")}, {"reminder|A"}},
        Story{"another view while open", {record("A"), open(), turn(), file("voice")}, {"reminder|A", "voice|A"}},
        Story{"the view is no longer offered", {record("A"), open(), turn(), file("")}, {"reminder|A", ""}},
        Story{"a view that failed loads again when the registry changes",
              {record("A"), open(), turn(), failed(), file("reminder")},
              {"reminder|A", "reminder|A"}},
        Story{"nothing is made while closed", {record("A"), turn(), record("B"), file("voice")}, {}}));
