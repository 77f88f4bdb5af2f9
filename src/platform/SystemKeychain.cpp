#include "platform/SystemKeychain.h"

#include "platform/FileKeychain.h"
#include "platform/Log.h"
#include "platform/MovingKeychain.h"
#include "platform/Paths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>

namespace dunmar {

namespace {
const QString secretsName = QStringLiteral("org.freedesktop.secrets");

Keychain::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return Keychain::Status::Ok;
    case QKeychain::EntryNotFound:
        return Keychain::Status::NotFound;
    default:
        return Keychain::Status::Failed;
    }
}
} // namespace

// One thread for the process: libsecret binds its link to the service to the
// thread that first used it.
struct SecretServiceKeychain::Worker {
    QThread thread;
    QObject *context = nullptr; // lives on the thread

    static Worker &instance()
    {
        static Worker worker;
        return worker;
    }

    Worker()
    {
        thread.setObjectName(QStringLiteral("ru.talvek.dunmar.keychain"));
        thread.start();
        context = new QObject;
        context->moveToThread(&thread);
    }

    ~Worker()
    {
        QMetaObject::invokeMethod(context, [c = context] { delete c; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    struct Outcome {
        Keychain::Status status = Keychain::Status::Failed;
        QByteArray data;
    };

    // Runs one job on the thread and waits for it.
    template<typename MakeJob>
    Outcome run(int waitMs, MakeJob makeJob)
    {
        auto promise = std::make_shared<std::promise<Outcome>>();
        std::future<Outcome> future = promise->get_future();
        QMetaObject::invokeMethod(context, [promise, makeJob, c = context] {
            QKeychain::Job *job = makeJob(c);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, c, [promise](QKeychain::Job *finished) {
                Outcome outcome;
                outcome.status = statusOf(finished->error());
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished); read && finished->error() == QKeychain::NoError)
                    outcome.data = read->binaryData();
                promise->set_value(std::move(outcome));
            });
            job->start();
        });
        if (future.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready) {
            platform::log(QStringLiteral("связка ключей: служба не ответила"));
            return {};
        }
        return future.get();
    }
};

SecretServiceKeychain::SecretServiceKeychain(int waitMs) : m_waitMs(waitMs) {}

SecretServiceKeychain::~SecretServiceKeychain() = default;

Keychain::Status SecretServiceKeychain::read(const QString &service, const QString &account, QByteArray *value)
{
    Worker::Outcome outcome = Worker::instance().run(m_waitMs, [service, account](QObject *parent) {
        auto *job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    if (outcome.status == Status::Ok && value)
        *value = outcome.data;
    return outcome.status;
}

Keychain::Status SecretServiceKeychain::write(const QString &service, const QString &account, const QByteArray &value)
{
    return Worker::instance().run(m_waitMs, [service, account, value](QObject *parent) {
        auto *job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(account);
        job->setBinaryData(value);
        return job;
    }).status;
}

Keychain::Status SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    return Worker::instance().run(m_waitMs, [service, account](QObject *parent) {
        auto *job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(account);
        return job;
    }).status;
}

bool SecretServiceKeychain::serviceAnswers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(secretsName).value())
        return true;
    return bus.interface()->activatableServiceNames().value().contains(secretsName);
}

std::unique_ptr<Keychain> makeSystemKeychain()
{
    auto files = std::make_unique<FileKeychain>(QDir(Paths::supportDir()).filePath(QStringLiteral("keychain")));
    if (!SecretServiceKeychain::serviceAnswers()) {
        platform::log(QStringLiteral("связка ключей: служба секретов не отвечает — ключи в файлах"));
        return files;
    }
    auto service = std::make_unique<SecretServiceKeychain>();
    if (!files->holdsItems())
        return service;
    platform::log(QStringLiteral("связка ключей: ключи из файлов переходят в службу секретов"));
    return std::make_unique<MovingKeychain>(std::move(service), std::move(files));
}

} // namespace dunmar
