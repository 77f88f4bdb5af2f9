#pragma once

#include <QString>
#include <QUrl>

namespace dunmar {

// Hosts of the user's own network: "localhost", names under ".localhost" or
// ".local", "::1", and the IPv4 ranges 10/8, 127/8, 172.16/12 and 192.168/16.
bool isLocalNetworkHost(const QString &host);

// Whether an address of a service the user supplies may be used: https with a
// host, or plain http to a host of the user's own network.
bool isAllowedEndpoint(const QUrl &url);

} // namespace dunmar
