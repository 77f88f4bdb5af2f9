#include "assistant/AssistantReply.h"

namespace dunmar {

ActionMemory &ActionMemory::shared()
{
    static ActionMemory memory;
    return memory;
}

void ActionMemory::remember(const AssistantReply &reply, const QDateTime &now)
{
    using K = AssistantReply::Kind;
    if (reply.kind == K::Failed || reply.kind == K::Left || reply.kind == K::Choose)
        return;
    QString text = reply.title;
    if (!reply.detail.isEmpty())
        text += QStringLiteral(" — ") + reply.detail;
    m_entries.append({now, text.left(entryChars)});
    m_entries.removeIf([&](const Entry &e) { return e.at.secsTo(now) >= keepSeconds; });
    if (m_entries.size() > keepEntries)
        m_entries.remove(0, m_entries.size() - keepEntries);
}

QString ActionMemory::recent() const
{
    QStringList lines;
    for (const Entry &e : m_entries)
        lines.append(QStringLiteral("• ") + e.text);
    return lines.join(u'\n');
}

} // namespace dunmar
