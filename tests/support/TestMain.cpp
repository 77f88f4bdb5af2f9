// Test entry: one offscreen GUI application for the process and a private
// DUNMAR_HOME, so that no test touches the user's files.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    // The speech models' hub: a closed loopback port unless a test names its own.
    if (qgetenv("DUNMAR_SPEECH_HUB").isEmpty())
        qputenv("DUNMAR_SPEECH_HUB", "https://127.0.0.1:9");
    // The desktop's settings at their defaults (animations on), whatever this
    // machine's user chose; a test that reads them names its own backend.
    if (qgetenv("GSETTINGS_BACKEND").isEmpty())
        qputenv("GSETTINGS_BACKEND", "memory");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
