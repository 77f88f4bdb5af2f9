#include "PulseServer.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QPluginLoader>

#include <gtest/gtest.h>

// The plug-in as the program sees it: found by file, driven by name only.
TEST(BridgePlugin, LoadsAndMakesItsTwoObjectsByName)
{
    QPluginLoader loader(QStringLiteral(DUNMAR_BRIDGE_PLUGIN));
    QObject *root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    EXPECT_STREQ(root->metaObject()->className(), "DesktopBridge");
    const auto classes = loader.metaData().value(QStringLiteral("MetaData")).toObject()
                             .value(QStringLiteral("classes")).toArray();
    EXPECT_EQ(classes.size(), 2);
    QObject *audio = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(root, "createObject", Q_RETURN_ARG(QObject *, audio),
                                          Q_ARG(QString, QStringLiteral("DunmarSystemAudio"))));
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->metaObject()->className(), "DunmarSystemAudio");
    EXPECT_TRUE(audio->property("permitted").toBool());
    EXPECT_EQ(audio->property("status").toString(),
              QStringLiteral(R"({"buffers":0,"error":"","restarts":0,"seconds":0})"));
    EXPECT_GE(audio->metaObject()->indexOfMethod("startCapture(QString)"), 0);
    EXPECT_GE(audio->metaObject()->indexOfSignal("captureEvent(QString)"), 0);
    QObject *none = root;
    QMetaObject::invokeMethod(root, "createObject", Q_RETURN_ARG(QObject *, none), Q_ARG(QString, QStringLiteral("Other")));
    EXPECT_EQ(none, nullptr);
    delete audio;
}

// What the call recorder does: load the plug-in, make the capturer by name,
// record the system's audio through it and read its status.
TEST(BridgePlugin, RecordsTheSystemsAudioByNameOnly)
{
    dunmar::test::PulseServer server;
    ASSERT_TRUE(server.start());
    QTemporaryDir folder;
    QPluginLoader loader(QStringLiteral(DUNMAR_BRIDGE_PLUGIN));
    QObject *root = loader.instance();
    ASSERT_NE(root, nullptr);
    QObject *audio = nullptr;
    QMetaObject::invokeMethod(root, "createObject", Q_RETURN_ARG(QObject *, audio),
                              Q_ARG(QString, QStringLiteral("DunmarSystemAudio")));
    ASSERT_NE(audio, nullptr);
    // The events by the signal's name, as the recorder connects to them.
    QSignalSpy events(audio, SIGNAL(captureEvent(QString)));
    ASSERT_TRUE(events.isValid());
    EXPECT_TRUE(audio->setProperty("folder", folder.path()));
    const QString track = folder.filePath(QStringLiteral("system.wav"));
    ASSERT_TRUE(QMetaObject::invokeMethod(audio, "startCapture", Q_ARG(QString, track)));
    ASSERT_TRUE(dunmar::test::waitFor([audio] {
        return QJsonDocument::fromJson(audio->property("status").toString().toUtf8()).object()
                   .value(QStringLiteral("seconds")).toDouble() > 0.2;
    }));
    QMetaObject::invokeMethod(audio, "stopCapture");
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first().first().toString(), QStringLiteral(R"({"event":"started"})"));
    EXPECT_GT(QFileInfo(track).size(), 44 + 6400);
    delete audio;
}
