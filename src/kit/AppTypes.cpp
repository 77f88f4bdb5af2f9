#include "kit/AppTypes.h"

#include <QMetaEnum>

namespace dunmar {

namespace {

template<typename E>
QString rawOf(E v)
{
    QString key = QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(v)));
    key[0] = key[0].toLower();
    return key;
}

template<typename E>
std::optional<E> enumFromRaw(const QString &raw, const QList<E> &all)
{
    for (E v : all)
        if (rawOf(v) == raw)
            return v;
    return std::nullopt;
}

} // namespace

QString AppTab::raw(Value v)
{
    return rawOf(v);
}

std::optional<AppTab::Value> AppTab::fromRaw(const QString &raw)
{
    return enumFromRaw(raw, all());
}

QString PlanTab::raw(Value v)
{
    return rawOf(v);
}

std::optional<PlanTab::Value> PlanTab::fromRaw(const QString &raw)
{
    return enumFromRaw(raw, all());
}

} // namespace dunmar
