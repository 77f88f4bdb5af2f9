#include "chatmedia/AttachmentTypes.h"

#include <gtest/gtest.h>

using dunmar::chatmedia::contentTypeForName;

TEST(AttachmentTypesTest, TypeComesFromTheExtensionOnly)
{
    const struct {
        const char *name;
        const char *type;
    } cases[] = {
        {"photo.jpg", "image/jpeg"},
        {"Смета.PDF", "application/pdf"},
        {"notes.txt", "text/plain"},
        {"archive.tar.gz", "application/x-compressed-tar"},
        {"README", "application/octet-stream"},
        {"", "application/octet-stream"},
        {".jpg", "application/octet-stream"},
        {"photo.", "application/octet-stream"},
        {"file.zz9unknown", "application/octet-stream"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(contentTypeForName(QString::fromUtf8(c.name)).toStdString(), c.type) << c.name;
}
