#include "PanelModel.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace dunmar::bridge {

PanelModel::PanelModel(QObject *parent) : QObject(parent) {}

QString PanelModel::statusText() const
{
    if (!m_reply.isEmpty())
        return m_reply;
    if (!m_heard.isEmpty())
        return m_heard;
    if (m_mood == QLatin1String("listening"))
        return QCoreApplication::translate("Dunmar", "Слушаю…");
    if (m_mood == QLatin1String("recording"))
        return QCoreApplication::translate("Dunmar", "Записываю…");
    if (m_mood == QLatin1String("thinking"))
        return QCoreApplication::translate("Dunmar", "Разбираю…");
    return {};
}

bool PanelModel::dismissShown() const
{
    return !m_reply.isEmpty() && m_mood != QLatin1String("recording") && m_mood != QLatin1String("thinking")
        && m_mood != QLatin1String("listening");
}

bool PanelModel::micListening() const
{
    return m_mood == QLatin1String("listening") || m_mood == QLatin1String("recording");
}

QVariantList PanelModel::choiceList() const
{
    QVariantList out;
    for (const auto &c : m_choices)
        out << QVariantMap {{QStringLiteral("id"), c.id}, {QStringLiteral("title"), c.title},
                            {QStringLiteral("primary"), c.primary.value_or(false)}};
    return out;
}

void PanelModel::apply(const PanelUpdate &u)
{
    const QString before = m_mood;
    if (u.mood)
        m_mood = *u.mood;
    const bool sameMood = before == m_mood;
    if (u.heard)
        m_heard = *u.heard;
    if (u.reply) {
        if (!u.reply->isEmpty() && *u.reply != m_reply && !(sameMood && m_mood == QLatin1String("recording")))
            Q_EMIT speak();
        m_reply = *u.reply;
    }
    if (u.choices && *u.choices != m_choices)
        m_choices = *u.choices;
    const bool lookDiffers = (u.look && *u.look != m_look) || (u.strict && *u.strict != m_strict) || !sameMood;
    if (u.look)
        m_look = *u.look;
    if (u.strict)
        m_strict = *u.strict;
    m_animate = !sameMood;
    if (lookDiffers)
        Q_EMIT lookChanged();
    Q_EMIT changed();
}

void PanelModel::press(const QString &id)
{
    if (id == QLatin1String("write")) {
        m_writing = !m_writing;
        m_animate = false;
        Q_EMIT changed();
    } else if (id == QLatin1String("shots")) {
        setTrayOpen(!m_trayOpen);
    } else if (id == QLatin1String("close")) {
        closeWriting();
        Q_EMIT action(id);
    } else {
        Q_EMIT action(id);
    }
}

void PanelModel::choose(const QString &id)
{
    Q_EMIT action(QStringLiteral("choice:") + id);
}

void PanelModel::submit(const QString &text)
{
    const QString trimmed = text.trimmed();
    m_writing = false;
    m_animate = false;
    Q_EMIT changed();
    if (!trimmed.isEmpty())
        Q_EMIT action(QStringLiteral("say:") + trimmed);
}

void PanelModel::closeWriting()
{
    if (!m_writing)
        return;
    m_writing = false;
    m_animate = false;
    Q_EMIT changed();
}

void PanelModel::setTrayOpen(bool open)
{
    if (open && !m_trayOpen)
        Q_EMIT trayOpening();
    m_trayOpen = open;
    m_animate = false;
    Q_EMIT changed();
}

void PanelModel::newShot(bool visible)
{
    Q_EMIT action(QStringLiteral("newshot"));
    if (visible) {
        if (!m_trayOpen)
            setTrayOpen(true);
        Q_EMIT speak();
    }
}

} // namespace dunmar::bridge
