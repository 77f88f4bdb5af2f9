#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace dunmar::chatmedia {

// The voice draft's 40 bars, computed on a worker whenever the file changes
// (keyed by its file name); empty until ready and for a file that cannot be
// analysed. A result for a file that is no longer the draft is dropped.
class VoiceDraftWave : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QList<qreal> bars READ bars NOTIFY barsChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY barsChanged)
public:
    using QObject::QObject;

    QUrl file() const { return m_file; }
    void setFile(const QUrl &file);
    QList<qreal> bars() const { return m_bars; }
    bool ready() const { return !m_bars.isEmpty(); }

Q_SIGNALS:
    void fileChanged();
    void barsChanged();

private:
    QCoro::Task<> load(QUrl file);

    QUrl m_file;
    QList<qreal> m_bars;
};

inline constexpr int draftWaveBars = 40;

} // namespace dunmar::chatmedia
