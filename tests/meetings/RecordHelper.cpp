// Records the default input into the file named on the command line until killed.
#include "meetings/AudioCapture.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    dunmar::AudioCapture capture;
    if (const auto failure = capture.start(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(dunmar::AudioCapture::failureText(*failure)));
        return 1;
    }
    return app.exec();
}
