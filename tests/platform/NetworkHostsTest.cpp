#include "platform/NetworkHosts.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(NetworkHosts, LocalHostsAreTheUsersOwnNetwork)
{
    const struct {
        const char *host;
        bool local;
    } cases[] = {
        {"localhost", true},      {"LocalHost.", true},    {"ollama.localhost", true}, {"nas.local", true},
        {"[::1]", true},          {"::1", true},           {"10.0.0.7", true},         {"127.0.0.1", true},
        {"172.16.0.1", true},     {"172.31.255.255", true}, {"192.168.1.20", true},    {"172.15.0.1", false},
        {"172.32.0.1", false},    {"192.169.0.1", false},  {"8.8.8.8", false},         {"10.0.0.256", false},
        {"10.0.0", false},        {"10..0.1", false},      {"example.com", false},     {"local", false},
        {"", false},              {"[]", false},           {"::2", false},             {"10.0.0.1.5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLocalNetworkHost(QString::fromUtf8(c.host)), c.local) << c.host;
}

TEST(NetworkHosts, EndpointsNeedHttpsOutsideTheOwnNetwork)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/v1", true}, {"HTTPS://api.example.com", true},
        {"http://192.168.1.20:1234/v1", true}, {"http://localhost:11434/v1", true},
        {"http://mac.local/v1", true},        {"http://[::1]:8080/v1", true},
        {"http://example.com/v1", false},     {"http://172.32.0.1/v1", false},
        {"ftp://127.0.0.1/v1", false},        {"/chat/completions", false},
        {"https:///v1", false},               {"http:///v1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAllowedEndpoint(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}
