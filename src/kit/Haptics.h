#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// Touch feedback. The desktop has none: the standard back end does nothing,
// and tests install a recording one.
class HapticBackEnd
{
public:
    enum class Impact { Light, Medium };
    virtual ~HapticBackEnd() = default;
    virtual void selection() = 0;
    virtual void impact(Impact style) = 0;
};

class Haptics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Haptics *shared();
    static Haptics *create(QQmlEngine *, QJSEngine *);
    // Replaces the back end (not owned); nullptr restores the silent one.
    static void setBackEnd(HapticBackEnd *backEnd);

    Q_INVOKABLE void selection();
    Q_INVOKABLE void lightImpact();
    Q_INVOKABLE void mediumImpact();

private:
    explicit Haptics(QObject *parent = nullptr);
};

} // namespace dunmar
