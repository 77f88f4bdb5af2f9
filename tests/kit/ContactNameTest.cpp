// One rule for a contact without a name, wherever the program names them.
#include "kit/ContactName.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(ContactName, TheNameElseTheirNicknameElseSobesednik)
{
    struct Case {
        const char *what, *name, *nick, *shown;
    };
    const Case cases[] = {
        {"a name", "Анна", "anna", "Анна"},
        {"a name with spaces round it", "  Анна ", "", "Анна"},
        {"no name: the nickname", "", "anna", "@anna"},
        {"a name of spaces", " \t", "anna", "@anna"},
        {"a nickname given with its at", "", "@anna", "@anna"},
        {"the old placeholder as a name", "Собеседник", "boris", "@boris"},
        {"neither", "", "", "Собеседник"},
        {"a nickname of an at alone", "", "@", "Собеседник"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contactName(QString::fromUtf8(c.name), QString::fromUtf8(c.nick)), QString::fromUtf8(c.shown)) << c.what;
}
