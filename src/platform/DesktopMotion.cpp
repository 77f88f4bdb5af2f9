#include <gio/gio.h>

#include "platform/DesktopMotion.h"

namespace dunmar {

namespace {
constexpr const char *schemaId = "org.gnome.desktop.interface";
constexpr const char *keyName = "enable-animations";
}

struct DesktopMotion::Source
{
    GSettings *settings = nullptr;
    gulong handler = 0;
    ~Source()
    {
        if (!settings)
            return;
        g_signal_handler_disconnect(settings, handler);
        g_object_unref(settings);
    }
};

DesktopMotion *DesktopMotion::shared()
{
    static DesktopMotion *motion = new DesktopMotion; // lives for the process
    return motion;
}

DesktopMotion::DesktopMotion(QObject *parent)
    : QObject(parent)
    , m_source(std::make_unique<Source>())
{
    // g_settings_new aborts on a missing schema or key: look both up first.
    GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
    GSettingsSchema *schema = schemas ? g_settings_schema_source_lookup(schemas, schemaId, TRUE) : nullptr;
    if (!schema)
        return;
    const bool hasKey = g_settings_schema_has_key(schema, keyName);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return;
    m_source->settings = g_settings_new(schemaId);
    // Delivered by the GLib main loop that Qt's event dispatcher runs.
    m_source->handler = g_signal_connect_swapped(m_source->settings, "changed::enable-animations",
                                                 G_CALLBACK(+[](DesktopMotion *self) { self->reread(); }), this);
    m_enabled = g_settings_get_boolean(m_source->settings, keyName);
}

DesktopMotion::~DesktopMotion() = default;

void DesktopMotion::reread()
{
    const bool enabled = g_settings_get_boolean(m_source->settings, keyName);
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT animationsEnabledChanged();
}

} // namespace dunmar
