#pragma once

#include <QPointer>
#include <QString>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;

// Where the answer to the sender of a shared task goes.
class StatusSender
{
public:
    virtual ~StatusSender() = default;
    // False: no back end is set up; the answer stays on this computer.
    virtual bool configured() const = 0;
    // True once the back end has taken the status.
    virtual QCoro::Task<bool> send(QString shareCode, QString raw) = 0;
};

// The back end's "taskState" operation.
class CloudStatusSender final : public StatusSender
{
public:
    explicit CloudStatusSender(DunmarCloud *cloud) : m_cloud(cloud) {}
    bool configured() const override;
    QCoro::Task<bool> send(QString shareCode, QString raw) override;

private:
    QPointer<DunmarCloud> m_cloud;
};

} // namespace dunmar
