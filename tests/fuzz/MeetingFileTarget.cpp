#include "FuzzTargets.h"

#include "meetings/Meeting.h"
#include "platform/StrictJson.h"

#include <QJsonDocument>

#include <cmath>

namespace dunmar::fuzz {

namespace {

void checkBounds(const Meeting &m)
{
    FUZZ_CHECK(!m.id.isNull());
    FUZZ_CHECK(std::isfinite(m.duration) && m.duration >= 0);
    FUZZ_CHECK(!Meeting::statusName(m.status).isEmpty());
    FUZZ_CHECK(!m.pinned || *m.pinned);
    FUZZ_CHECK(!m.fixedTitle || *m.fixedTitle);
    for (const Turn &t : m.turns)
        FUZZ_CHECK(std::isfinite(t.start) && std::isfinite(t.end));
    for (const PlanStage &s : m.stages) {
        FUZZ_CHECK(!s.id.isNull());
        for (const PlanTask &t : s.tasks) {
            FUZZ_CHECK(!t.id.isNull());
            FUZZ_CHECK(int(t.priority) >= 1 && int(t.priority) <= 3);
        }
    }
}

} // namespace

// A meeting file: the fast reader and Qt's strict reading agree,
// what they give is in bounds, and it survives the writer unchanged.
int meetingFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Meeting> fast = Meeting::fromFileBytes(bytes);
    const std::optional<QJsonDocument> doc = json::parseStrict(bytes);
    const std::optional<Meeting> slow = doc && doc->isObject() ? Meeting::fromJson(doc->object()) : std::nullopt;
    FUZZ_CHECK(fast.has_value() == slow.has_value());
    if (!fast)
        return 0;
    FUZZ_CHECK(*fast == *slow);
    checkBounds(*fast);
    const QByteArray written = fast->toFileBytes();
    FUZZ_CHECK(Meeting::fromFileBytes(written) == fast);
    FUZZ_CHECK(Meeting::fromJson(QJsonDocument::fromJson(written).object()) == fast);
    return 1;
}

} // namespace dunmar::fuzz
