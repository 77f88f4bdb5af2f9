#include "chatmedia/VoiceDraftWave.h"

#include "chatmedia/VoiceWaveform.h"

#include <QPointer>

namespace dunmar::chatmedia {

void VoiceDraftWave::setFile(const QUrl &file)
{
    if (file == m_file)
        return;
    m_file = file;
    Q_EMIT fileChanged();
    if (!m_bars.isEmpty()) {
        m_bars.clear();
        Q_EMIT barsChanged();
    }
    if (file.isLocalFile())
        load(file);
}

QCoro::Task<> VoiceDraftWave::load(QUrl file)
{
    QPointer<VoiceDraftWave> self(this);
    const auto bars = co_await loadVoiceWaveform(file.toLocalFile(), file.fileName(), draftWaveBars);
    if (!self || file != m_file || !bars)
        co_return;
    m_bars = QList<qreal>(bars->begin(), bars->end());
    Q_EMIT barsChanged();
}

} // namespace dunmar::chatmedia
