#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace dunmar {

// The shared stage on which the desk mascots talk. Only what the clock needs
// of it lives here yet: the talk state, who talks (the page mascots are
// numbered; 0 is none in particular) and hush().
class MascotStage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool talking READ talking NOTIFY talkChanged)
    Q_PROPERTY(QString line READ lineText NOTIFY talkChanged)
    Q_PROPERTY(int speaker READ speaker NOTIFY talkChanged)
public:
    static MascotStage *shared();

    bool talking() const { return m_talking; }
    std::optional<QString> line() const { return m_line; }
    QString lineText() const { return m_line.value_or(QString()); }
    int speaker() const { return m_speaker; }
    void setTalk(bool talking, std::optional<QString> line, int speaker = 0);

    // Ends a running talk: talking false and no line; nothing otherwise.
    void hush();
    int hushCount() const { return m_hushes; }

Q_SIGNALS:
    void talkChanged();

private:
    using QObject::QObject;
    bool m_talking = false;
    std::optional<QString> m_line;
    int m_speaker = 0;
    int m_hushes = 0;
};

class DunmarCloud;
class SettingsSuite;
class Timer;

// The mascot's day: whether it is night, and the coffee break the user takes
// with it (kept in the settings, announced to the back end).
class MascotLife : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_PROPERTY(bool forcedNight READ forcedNight WRITE setForcedNight NOTIFY forcedNightChanged)
    Q_PROPERTY(bool onCoffeeBreak READ onCoffeeBreak NOTIFY awayChanged)
    Q_PROPERTY(QDateTime awayUntil READ awayUntilValue NOTIFY awayChanged)
public:
    static inline const QString awayUntilKey = QStringLiteral("lifeAwayUntil");
    static inline const QString awayReasonKey = QStringLiteral("lifeAwayReason");
    static inline const QString coffee = QStringLiteral("coffee");
    static constexpr int minBreakMinutes = 1;
    static constexpr int maxBreakMinutes = 240;

    static MascotLife *shared();
    // A life of its own over the given settings (tests); none: the program's
    // settings, looked up at each use.
    explicit MascotLife(SettingsSuite *settings, QObject *parent = nullptr);

    bool forcedNight() const { return m_forcedNight; }
    void setForcedNight(bool v);
    // Forced, or the local hour is 23 or 0 … 5.
    bool isNight() const;

    // The client the break is announced through; none: kept on the device only.
    void setCloud(DunmarCloud *cloud);

    // Away, for a reason ("coffee", or another the mascot's day sets), until a moment.
    std::optional<QString> awayReason() const { return m_awayReason; }
    std::optional<QDateTime> awayUntil() const { return m_awayUntil; }
    QDateTime awayUntilValue() const { return m_awayUntil.value_or(QDateTime()); }
    bool onCoffeeBreak() const { return m_awayUntil && m_awayReason == coffee; }
    // When the away state last changed on this device.
    std::optional<QDateTime> changedAt() const { return m_changedAt; }

    // A coffee break of the given minutes (clamped to 1 … 240) from now.
    Q_INVOKABLE void takeBreak(int minutes);
    // Ends a coffee break; nothing when not on one.
    Q_INVOKABLE void endBreak();
    // Away for another reason (kept, not announced).
    void setAway(const QString &reason, const QDateTime &until);

Q_SIGNALS:
    void forcedNightChanged();
    void awayChanged();

private:
    SettingsSuite *settings() const;
    void restore();
    void store();
    void clearAway();
    void armEnd();
    void announce(std::optional<QString> reason, std::optional<QDateTime> until);

    SettingsSuite *m_settings;
    QPointer<DunmarCloud> m_cloud;
    bool m_forcedNight = false;
    std::optional<QString> m_awayReason;
    std::optional<QDateTime> m_awayUntil;
    std::optional<QDateTime> m_changedAt;
    Timer *m_end;
};

} // namespace dunmar
