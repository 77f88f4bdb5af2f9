// The libFuzzer entry of one target, chosen by DUNMAR_FUZZ_ENTRY.
#include "FuzzTargets.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Diagnostics lines go to a home of the run's own, never the user's.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dunmar-fuzz-XXXXXX"));
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    // The readers' diagnostics lines, one per damaged input, would drown the
    // fuzzer's own output: only critical messages are shown.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    dunmar::fuzz::DUNMAR_FUZZ_ENTRY(data, size);
    return 0;
}
