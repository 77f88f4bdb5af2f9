// Takes the home lock on the file named by its argument, prints what it got
// ("held", "taken" or "failed") and holds it until its standard input ends.
#include "platform/HomeLock.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const dunmar::HomeLock lock(QFile::decodeName(argv[1]));
    switch (lock.state()) {
    case dunmar::HomeLock::State::Held:
        std::puts("held");
        break;
    case dunmar::HomeLock::State::Taken:
        std::puts("taken");
        break;
    case dunmar::HomeLock::State::Failed:
        std::puts("failed");
        break;
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
