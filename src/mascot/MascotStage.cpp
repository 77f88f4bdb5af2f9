#include "mascot/MascotStage.h"

#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/Timer.h"

#include <QCoreApplication>

namespace dunmar {

MascotStage *MascotStage::shared()
{
    static MascotStage *stage = new MascotStage(QCoreApplication::instance());
    return stage;
}

MascotStage::MascotStage(QObject *parent)
    : QObject(parent)
    , m_lastActivity(Clock::instance().now())
{
}

MascotStage::~MascotStage()
{
    m_closing = true;
    cancelTalk();
}

void MascotStage::setLife(MascotLife *life)
{
    m_life = life;
}

void MascotStage::setWriter(MascotJokeWriter *writer)
{
    m_writer = writer;
}

MascotLife *MascotStage::life() const
{
    return m_life ? m_life.data() : MascotLife::shared();
}

MascotJokeWriter *MascotStage::writer() const
{
    return m_writer ? m_writer.data() : MascotJokeWriter::shared();
}

void MascotStage::setPageOwner(std::optional<QString> page)
{
    if (page && page->isEmpty())
        page.reset();
    if (page == m_pageOwner)
        return;
    m_pageOwner = std::move(page);
    Q_EMIT pageOwnerChanged();
}

void MascotStage::setPageOwnerText(const QString &page)
{
    setPageOwner(page.isEmpty() ? std::nullopt : std::optional<QString>(page));
}

void MascotStage::setTalk(bool talking, std::optional<QString> line, int speaker)
{
    m_talking = talking;
    m_line = std::move(line);
    m_speaker = speaker;
    Q_EMIT talkChanged();
}

void MascotStage::hush()
{
    if (!m_talking && !m_line)
        return;
    ++m_hushes;
    // The speaker stays: the views fade the last line out under its name.
    setTalk(false, std::nullopt, m_speaker);
}

qint64 MascotStage::lineMs(const QString &text)
{
    return 1600 + qint64(45) * graphemeCount(text);
}

void MascotStage::react(std::optional<MascotMood> mood)
{
    const quint64 generation = ++m_reactionGeneration;
    if (m_reaction != mood) {
        m_reaction = mood;
        Q_EMIT reactionChanged();
    }
    Timer::singleShot(reactionMs, this, [this, generation] {
        if (generation != m_reactionGeneration || !m_reaction)
            return;
        m_reaction.reset();
        Q_EMIT reactionChanged();
    });
}

void MascotStage::setBlink(bool on)
{
    if (on == m_blink)
        return;
    m_blink = on;
    Q_EMIT blinkChanged();
}

} // namespace dunmar
