// Reads a circle for the journeys and prints what it holds as one JSON
// object: codecs, size, sound, length and the synthetic camera's frame
// numbers and times in the order decoded.
//
//   journey_circle_probe <path> [mirrored: 1 or 0]
#include "CircleTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const bool mirrored = argc < 3 || argv[2][0] != '0';
    const dunmar::test::CircleFacts f = dunmar::test::readCircle(QString::fromLocal8Bit(argv[1]), mirrored);
    QJsonArray counters, times;
    for (const int n : f.counters)
        counters.append(n);
    for (const double t : f.times)
        times.append(t);
    const QJsonObject out{
        {QStringLiteral("opened"), f.opened},
        {QStringLiteral("video"), f.videoCodec},
        {QStringLiteral("audio"), f.audioCodec},
        {QStringLiteral("width"), f.width},
        {QStringLiteral("height"), f.height},
        {QStringLiteral("rate"), f.sampleRate},
        {QStringLiteral("channels"), f.channels},
        {QStringLiteral("seconds"), f.seconds},
        {QStringLiteral("counters"), counters},
        {QStringLiteral("times"), times},
    };
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return f.opened ? 0 : 1;
}
