#pragma once

#include <QObject>

namespace dunmar {

// What the areas below the calls know of the call history: how many missed
// calls came in since the user last looked at the history. The program keeps
// it up to date; unset, it stays 0.
class UnseenMissedCalls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QObject::QObject;
    static UnseenMissedCalls *shared();

    int count() const { return m_count; }
    void setCount(int count);

Q_SIGNALS:
    void countChanged();

private:
    int m_count = 0;
};

} // namespace dunmar
