#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace dunmar::test {

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost, made fresh with OpenSSL for one test run.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    static TestCertificates make();
};

} // namespace dunmar::test
