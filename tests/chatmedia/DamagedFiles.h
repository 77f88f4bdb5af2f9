#pragma once

#include "support/RandomInput.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace dunmar::test {

// A copy of valid bytes damaged up to `rounds` times, written to path.
inline bool writeDamagedCopy(Mutator &mutator, const QByteArray &valid, const QString &path, int rounds)
{
    QByteArray damaged = valid;
    for (int round = 1 + mutator.below(rounds); round > 0; --round)
        damaged = mutator.mutateBytes(damaged);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(damaged) == damaged.size();
}

} // namespace dunmar::test
