#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace dunmar {

// The shared stage on which the desk mascots talk. Only what the clock needs
// of it lives here yet: the talk state and hush().
class MascotStage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool talking READ talking NOTIFY talkChanged)
    Q_PROPERTY(QString line READ lineText NOTIFY talkChanged)
public:
    static MascotStage *shared();

    bool talking() const { return m_talking; }
    std::optional<QString> line() const { return m_line; }
    QString lineText() const { return m_line.value_or(QString()); }
    void setTalk(bool talking, std::optional<QString> line);

    // Ends a running talk: talking false and no line; nothing otherwise.
    void hush();
    int hushCount() const { return m_hushes; }

Q_SIGNALS:
    void talkChanged();

private:
    using QObject::QObject;
    bool m_talking = false;
    std::optional<QString> m_line;
    int m_hushes = 0;
};

// The mascot's day; what the mascot view needs of it: whether it is night.
class MascotLife : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool forcedNight READ forcedNight WRITE setForcedNight NOTIFY forcedNightChanged)
public:
    static MascotLife *shared();

    bool forcedNight() const { return m_forcedNight; }
    void setForcedNight(bool v);
    // Forced, or the local hour is 23 or 0 … 5.
    bool isNight() const;

Q_SIGNALS:
    void forcedNightChanged();

private:
    using QObject::QObject;
    bool m_forcedNight = false;
};

} // namespace dunmar
