#pragma once

#include "FixtureWhisper.h"

#include "speech/SpeechModels.h"

#include <QDir>
#include <QFile>

namespace dunmar::test {

// The fixture speech model in the data folder, complete as a finished
// download leaves it; false when it could not be written.
inline bool installFixtureSpeechModel()
{
    const QString folder = SpeechModels::whisperModelFolder();
    if (!QDir().mkpath(folder))
        return false;
    nn::test::writeFixtureWhisper(folder.toStdString());
    QFile marker(folder + QLatin1Char('/') + QLatin1String(SpeechModels::kMarker));
    return marker.open(QIODevice::WriteOnly);
}

} // namespace dunmar::test
