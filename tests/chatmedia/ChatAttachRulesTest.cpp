#include "chatmedia/AttachmentTypes.h"
#include "chatmedia/ChatAttachModel.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

TEST(ChatAttachRules, PhotoFrameFollowsTheAspectWithinItsBounds)
{
    const struct {
        std::optional<QSize> picture;
        double height;
    } cases[] = {
        {std::nullopt, 160},        // the placeholder
        {QSize(1000, 400), 132},    // 0.4, held at 0.6: 220 × 0.6
        {QSize(1000, 2000), 308},   // 2, held at 1.4: 220 × 1.4
        {QSize(1000, 1000), 220},
        {QSize(4000, 3000), 165},   // 0.75 × 220
        {QSize(3000, 4000), 293.3333333333}, // 4/3 × 220
        {QSize(660, 396), 132},     // exactly 0.6
        {QSize(500, 700), 308},     // exactly 1.4
        {QSize(1, 1), 220 * 1.0},   // width 1: the raw height 1
        {QSize(1, 300), 308},       // width 1: the raw height 300, held at 1.4
        {QSize(0, 0), 132},         // no width: the raw height 0, held at 0.6
    };
    for (const auto &c : cases) {
        const QSizeF size = photoBubbleSize(c.picture);
        EXPECT_DOUBLE_EQ(size.width(), 220);
        EXPECT_NEAR(size.height(), c.height, 1e-6) << (c.picture ? c.picture->width() : -1) << "×"
                                                   << (c.picture ? c.picture->height() : -1);
    }
}

TEST(ChatAttachRules, FileRowNamesTheFileAndItsSize)
{
    const struct {
        const char *name;
        qint64 size;
        const char *text;
    } cases[] = {
        {"Смета.pdf", 48'213, "Смета.pdf · 48 КБ"},
        {"run.sh", 37, "run.sh · 37 байт"},
        {"видео.mp4", 12'345'678, "видео.mp4 · 12,3 МБ"},
        {"", 0, "Файл · 0 байт"},
        {"  ", 1, "Файл · 1 байт"},
        {"a\nb\tc\u202Egpj.exe", 1000, "abcgpj.exe · 1 КБ"}, // controls and the bidi override go
    };
    for (const auto &c : cases) {
        cloud::Attach a;
        a.kind = "file";
        a.key = "k";
        a.name = QString::fromUtf8(c.name);
        a.size = c.size;
        EXPECT_EQ(attachmentFileText(a), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(attachmentShownName(QString(500, u'ж')), QString(200, u'ж'));
    // A cut never leaves half of a pair behind.
    const QString emoji = QString(199, u'a') + QString::fromUtf8("😀");
    EXPECT_EQ(attachmentShownName(emoji), QString(199, u'a'));
    // A long name keeps its real extension at the end.
    EXPECT_EQ(attachmentShownName(QString(300, u'ж') + QStringLiteral(".exe")),
              QString(195, u'ж') + QChar(0x2026) + QStringLiteral(".exe"));
    EXPECT_EQ(attachmentShownName(QString(300, u'ж') + QStringLiteral(".exe\u202E") + QString(20, u'z')),
              QString(200, u'ж'));
    // A stem that reads right to left is isolated apart from the extension, which stays at the right.
    EXPECT_EQ(attachmentShownName(QString::fromUtf16(u"\u202Eملف.txt")),
              QString::fromUtf16(u"\u2066\u2068ملف\u2069.txt\u2069"));
}

TEST(ChatAttachRules, ProgramsAreToldByTheirTypeAndWhatItInherits)
{
    const struct {
        const char *name;
        bool program;
    } cases[] = {
        {"x.sh", true},        // a shell script
        {"x.csh", true},       // inherits the shell script
        {"x.desktop", true},   // a desktop entry
        {"x.so", true},        // a shared library
        {"x.so.1", true},      // a versioned library
        {"x.py", true},        // inherits the executable type
        {"x.js", true},
        {"x.exe", true},
        {"x.jar", true},
        {"x.apk", true},       // inherits the Java archive
        {"x.deb", true},
        {"x.AppImage", true},
        {"x.php", true},
        {"README", true},      // no type: cannot be told apart from a program
        {"x.zz9unknown", true},
        {"Смета.pdf", false},
        {"a.txt", false},
        {"photo.jpg", false},
        {"notes.md", false},
        {"table.csv", false},
        {"archive.zip", false},
        {"clip.mp4", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isProgramName(QString::fromUtf8(c.name)), c.program) << c.name;
}

TEST(ChatAttachRules, PreviewKindByTypeInItsOrder)
{
    const struct {
        const char *name;
        PreviewKind kind;
    } cases[] = {
        {"a.jpg", PreviewKind::Image}, {"a.webp", PreviewKind::Image}, {"a.svg", PreviewKind::Image},
        {"Смета.pdf", PreviewKind::Pdf}, {"a.m4a", PreviewKind::Audio}, {"a.mp4", PreviewKind::Video},
        {"a.txt", PreviewKind::Text},  {"x.sh", PreviewKind::Text},   // shown as text, never run
        {"a.csv", PreviewKind::Text},  {"a.zip", PreviewKind::None},  {"x.so", PreviewKind::None},
        {"README", PreviewKind::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(previewKindForType(contentTypeForName(QString::fromUtf8(c.name))), c.kind) << c.name;
}
