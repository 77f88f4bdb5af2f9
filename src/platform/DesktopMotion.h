#pragma once

#include <QObject>

#include <memory>

namespace dunmar {

// The desktop's own animation setting: GNOME's "enable-animations" in
// org.gnome.desktop.interface, read through GSettings and followed while the
// program runs. Where the schema is not installed animations count as on.
class DesktopMotion : public QObject
{
    Q_OBJECT
public:
    static DesktopMotion *shared();
    ~DesktopMotion() override;

    bool animationsEnabled() const { return m_enabled; }

Q_SIGNALS:
    void animationsEnabledChanged();

private:
    explicit DesktopMotion(QObject *parent = nullptr);
    void reread();
    struct Source;
    std::unique_ptr<Source> m_source;
    bool m_enabled = true;
};

} // namespace dunmar
