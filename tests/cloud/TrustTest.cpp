// The extra authority from DUNMAR_CLOUD_CA counts only for a loopback root URL.
#include "CloudTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace dunmar::test {
namespace {

class Trust : public CloudFixture
{
};

TEST_F(Trust, AuthorityFromTheEnvironmentOnlyForALoopbackRoot)
{
    QTemporaryDir dir;
    const QString pem = dir.filePath(QStringLiteral("ca.pem"));
    QFile file(pem);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(backend.authorityPem());
    file.close();
    qputenv("DUNMAR_CLOUD_CA", QFile::encodeName(pem));

    // System trust only: the client does not know the test authority.
    DunmarCloud client(settings(), &keychain);
    const QSslCertificate authority = QSslCertificate::fromData(backend.authorityPem()).value(0);
    ASSERT_FALSE(authority.isNull());

    settings()->setValue(DunmarCloud::rootUrlKey, QStringLiteral("https://example.org/"));
    EXPECT_FALSE(client.transportSsl().caCertificates().contains(authority));

    settings()->setValue(DunmarCloud::rootUrlKey, backend.url().toString());
    EXPECT_TRUE(client.transportSsl().caCertificates().contains(authority));
    settle(client.registerDevice());
    EXPECT_TRUE(client.account());

    qunsetenv("DUNMAR_CLOUD_CA");
    EXPECT_FALSE(client.transportSsl().caCertificates().contains(authority));
}

} // namespace
} // namespace dunmar::test
