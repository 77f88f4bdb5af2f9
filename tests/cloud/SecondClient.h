#pragma once

#include "backend/TestBackend.h"
#include "cloud/DunmarCloud.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include <memory>

namespace dunmar::test {

// Another person against the same test back end: a client with its own
// settings and keys, so two accounts talk through the back end.
struct SecondClient {
    SecondClient(TestBackend &backend, const QString &folder, const QString &name = QStringLiteral("second"))
        : settings(name, folder + QLatin1Char('/') + name + QStringLiteral(".json"))
    {
        settings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = std::make_unique<DunmarCloud>(&settings, &keys);
        cloud->setSslConfiguration(backend.clientConfiguration());
    }
    SettingsSuite settings;
    MemoryKeychain keys;
    std::unique_ptr<DunmarCloud> cloud;
};

} // namespace dunmar::test
