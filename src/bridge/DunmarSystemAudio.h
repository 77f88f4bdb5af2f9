#pragma once

#include "CaptureTrack.h"
#include "PulseMonitor.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

// Records what the machine plays (the monitor of the default output) into a
// 16 kHz mono 16-bit WAV track kept aligned with the clock. The program drives
// it by method name only: startCapture, pauseCapture, resumeCapture,
// stopCapture, and reads "status" and "permitted". Events come through
// captureEvent as compact JSON on the main thread.
class DunmarSystemAudio : public QObject
{
    Q_OBJECT
    // There is no screen-capture permission here: always granted.
    Q_PROPERTY(bool permitted READ permitted CONSTANT)
    Q_PROPERTY(QString status READ status)
    // Tracks may only be written inside this folder.
    Q_PROPERTY(QString folder READ folder WRITE setFolder)

public:
    Q_INVOKABLE explicit DunmarSystemAudio(QObject *parent = nullptr);
    ~DunmarSystemAudio() override;

    bool permitted() const { return true; }
    QString status() const { return m_track.status(); }
    QString folder() const { return m_folder; }
    Q_INVOKABLE void setFolder(const QString &folder);

    Q_INVOKABLE void requestPermission() {}
    Q_INVOKABLE void openSettings() {}
    Q_INVOKABLE void startCapture(const QString &path);
    Q_INVOKABLE void pauseCapture() { m_track.pause(); }
    Q_INVOKABLE void resumeCapture() { m_track.resume(); }
    Q_INVOKABLE void stopCapture();

Q_SIGNALS:
    void captureEvent(const QString &json);

private:
    void connectMonitor();
    void onMonitorEvent(quint64 generation, int kind, const QString &reason);
    void send(const QString &event, const QString &reason = {});
    QString checkedPath(const QString &path, bool *ours) const;

    dunmar::bridge::CaptureTrack m_track;
    std::unique_ptr<dunmar::bridge::PulseMonitor> m_monitor;
    QString m_folder;
    QSet<QString> m_ours;
    quint64 m_generation = 0;
};
