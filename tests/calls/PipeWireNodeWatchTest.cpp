// The watch of the portal's stream node, on a PipeWire daemon of the test's
// own: a video stream the test produces stands for the desktop's cast.
#include <gtest/gtest.h>

#include "calls/rtc/PipeWireNodeWatch.h"

#include <QProcess>
#include <QTemporaryDir>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace dunmar::calls {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A PipeWire daemon in a runtime folder of its own.
struct Daemon {
    QTemporaryDir runtime;
    QProcess process;

    Daemon()
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("pipewire"), {});
        process.waitForStarted();
        waitFor([this] { return QFile::exists(socketPath()); });
    }
    ~Daemon()
    {
        process.kill();
        process.waitForFinished();
    }
    QString socketPath() const { return runtime.filePath(QStringLiteral("pipewire-0")); }
    // A connection to it, as the portal hands one out.
    int connect() const
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = socketPath().toLocal8Bit();
        std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
};

// A video stream this test produces, as the desktop's cast does: its node
// lives while the stream does.
struct Cast {
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;

    explicit Cast(int fd)
    {
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("test-cast", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        pw_thread_loop_start(loop);
        pw_thread_loop_lock(loop);
        core = pw_context_connect_fd(context, fd, nullptr, 0);
        if (core) {
            stream = pw_stream_new(core, "test-cast",
                                   pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CLASS, "Video/Source",
                                                     nullptr));
            uint8_t buffer[512];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
            spa_video_info_raw info{};
            info.format = SPA_VIDEO_FORMAT_BGRx;
            info.size = SPA_RECTANGLE(64, 64);
            info.framerate = SPA_FRACTION(15, 1);
            const spa_pod *params[] = {spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
            pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_ALLOC_BUFFERS), params, 1);
        }
        pw_thread_loop_unlock(loop);
    }
    ~Cast()
    {
        end();
        pw_thread_loop_stop(loop);
        if (core)
            pw_core_disconnect(core);
        pw_context_destroy(context);
        pw_thread_loop_destroy(loop);
    }
    uint32_t node()
    {
        uint32_t id = SPA_ID_INVALID;
        waitFor([&] {
            pw_thread_loop_lock(loop);
            id = stream ? pw_stream_get_node_id(stream) : SPA_ID_INVALID;
            pw_thread_loop_unlock(loop);
            return id != SPA_ID_INVALID;
        });
        return id;
    }
    void end()
    {
        pw_thread_loop_lock(loop);
        if (stream)
            pw_stream_destroy(stream);
        stream = nullptr;
        pw_thread_loop_unlock(loop);
    }
};

TEST(PipeWireNodeWatch, ANodeIsSeenWhileItLivesAndLostWhenItLeaves)
{
    Daemon daemon;
    Cast cast(daemon.connect());
    const uint32_t node = cast.node();
    ASSERT_NE(node, SPA_ID_INVALID);

    PipeWireNodeWatch watch(daemon.connect(), node);
    ASSERT_TRUE(waitFor([&] { return watch.seen(); }));
    EXPECT_FALSE(watch.lost());

    cast.end();
    EXPECT_TRUE(waitFor([&] { return watch.lost(); }));
}

TEST(PipeWireNodeWatch, ANodeNotOnTheRemoteOrOfARemoteThatEndedIsLost)
{
    Daemon daemon;
    Cast cast(daemon.connect());
    const uint32_t node = cast.node();
    ASSERT_NE(node, SPA_ID_INVALID);

    PipeWireNodeWatch absent(daemon.connect(), node + 1000);
    EXPECT_TRUE(waitFor([&] { return absent.lost(); }));
    EXPECT_FALSE(absent.seen());

    // The remote ends: its nodes go with it. (Watched over the default
    // remote, as the program does.)
    qputenv("PIPEWIRE_RUNTIME_DIR", daemon.runtime.path().toLocal8Bit());
    PipeWireNodeWatch watch(-1, node);
    ASSERT_TRUE(waitFor([&] { return watch.seen(); }));
    daemon.process.kill();
    daemon.process.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return watch.lost(); }));
}

} // namespace
} // namespace dunmar::calls
