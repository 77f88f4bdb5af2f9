#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace dunmar::test {

// Seeded mutations of valid input, for random-input tests of readers of
// outside data. Start from inputs that decode, mutate them, and count how many
// still decode (ReachCount): a test that never reaches its checks fails.
class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    QRandomGenerator &rng() { return m_rng; }
    int below(int n) { return n <= 0 ? 0 : int(m_rng.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // One JSON value changed in one place, chosen at random anywhere in the
    // tree: a key dropped, a value retyped, a string lengthened, cut or made
    // hostile, a number pushed out of range, two keys' values swapped, an
    // array element dropped or doubled. Most mutations leave the rest intact.
    QJsonValue mutate(const QJsonValue &valid);
    // Up to `rounds` mutations in a row.
    QJsonValue mutate(const QJsonValue &valid, int rounds);

    // Byte-level damage: cut short, a byte flipped, bytes inserted or dropped.
    QByteArray mutateBytes(const QByteArray &valid);
    // A damaged file of the list `valid`: up to three mutations of its
    // values (a non-list written as "{}"), with byte damage on every fifth round.
    QByteArray mutateListFile(const QJsonArray &valid, int round);

    // Strings that readers must survive: empty, very long, control and
    // zero characters, bidi marks, path pieces, markup, non-Latin lookalikes.
    QString hostileString();
    // A string built from one of the alphabets (or a hostile string).
    QString randomString(int maxLength = 24);
    // Numbers at and past the edges: 0, -1, huge, NaN-free extremes, fractions.
    double edgeNumber();

private:
    QJsonValue mutateAt(const QJsonValue &value, int depth);
    QJsonValue retype(const QJsonValue &value);

    QRandomGenerator m_rng;
};

// How many random inputs a test ran and how many reached the success path.
struct ReachCount
{
    int tried = 0;
    int reached = 0;
    void count(bool ok) { ++tried; if (ok) ++reached; }
    // True when at least `percent` of the inputs reached the checks.
    bool atLeast(int percent) const { return tried > 0 && reached * 100 >= tried * percent; }
};

} // namespace dunmar::test
