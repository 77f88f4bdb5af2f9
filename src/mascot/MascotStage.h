#pragma once

#include <QObject>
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

} // namespace dunmar
