#pragma once

#include "speech/LiveText.h"
#include "voiceflow/VoiceFlow.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// One run of the live text: a token drawn on its own, with its birth time.
struct LiveRun
{
    qint64 id = 0;
    QString text; // with its leading space, if any
    LiveToken::Kind kind = LiveToken::Kind::Word;
    double born = 0;
    bool operator==(const LiveRun &) const = default;
};

// What the live text view draws at `now`: the older text as one still
// string and the last 40 visible tokens as runs of their own.
struct LiveRuns
{
    static constexpr int animated = 40;
    QString still;
    QList<LiveRun> runs;
    bool operator==(const LiveRuns &) const = default;
};
LiveRuns liveRuns(const LiveText &text, double now, bool hidePunctuation);

// How a run looks at an age (seconds since its birth): words and fillers
// fade in rising 6 px over 0.25 s; a filler is grey to 0.5 s, then red with
// its strike line growing to 1 s, and fades out by 1.5 s; punctuation pops
// in, its tint fading to none by 0.9 s.
namespace liveLook {
double opacity(LiveToken::Kind kind, double age);
double drop(LiveToken::Kind kind, double age);   // px below its place
double scale(LiveToken::Kind kind, double age);
double strike(LiveToken::Kind kind, double age); // the share of the width struck
// The text colour multiplied by the run's tint (none for a word).
QColor colour(LiveToken::Kind kind, double age, const QColor &text, bool strict);
// The caret's blink, in step with the clock: a period of 1 s.
double caretOpacity(double now);
QColor caretColour(const QColor &text, bool strict);
// Whether anything still moves: the caret blinks, or a visible token is
// younger than 1.6 s.
bool animating(const LiveText &text, double now, bool caret, bool hidePunctuation);
// Mixes two colours by t (0: a, 1: b) in the Oklab space.
QColor mixPerceptual(const QColor &a, const QColor &b, double t);
} // namespace liveLook

// The live text view's runs as a list keyed by token id: an unchanged token
// keeps its row (and its delegate's animation), new tokens are appended,
// tokens that collapsed into the still text or were revised go.
class LiveTextRuns : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::VoiceFlow *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(bool hidePunctuation READ hidePunctuation WRITE setHidePunctuation NOTIFY flowChanged)
    Q_PROPERTY(bool caret READ caret WRITE setCaret NOTIFY flowChanged)
    Q_PROPERTY(bool strict READ strict WRITE setStrict NOTIFY flowChanged)
    Q_PROPERTY(QString still READ still NOTIFY runsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY runsChanged)
    // The caret's text: " |" after text, "|" alone.
    Q_PROPERTY(QString caretText READ caretText NOTIFY runsChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY timeChanged)
    // The moment drawn, advanced by tick() on the views' beat.
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    // The plain text, for accessibility.
    Q_PROPERTY(QString plainText READ plainText NOTIFY runsChanged)
public:
    enum Role { TextRole = Qt::UserRole + 1, KindRole, BornRole, IdRole };
    enum class Kind { Word, Filler, Punct };
    Q_ENUM(Kind)

    explicit LiveTextRuns(QObject *parent = nullptr);

    VoiceFlow *flow() const { return m_flow; }
    void setFlow(VoiceFlow *flow);
    bool hidePunctuation() const { return m_hidePunctuation; }
    void setHidePunctuation(bool hide);
    bool caret() const { return m_caret; }
    void setCaret(bool caret);
    bool strict() const { return m_strict; }
    void setStrict(bool strict);
    // The end of the still text: at most stillTail characters, from a word's
    // start, so that a long note lays out only what the view can show.
    static constexpr qsizetype stillTail = 600;
    QString still() const { return m_stillTail; }
    bool empty() const { return m_shown.still.isEmpty() && m_shown.runs.isEmpty(); }
    QString caretText() const { return empty() ? QStringLiteral("|") : QStringLiteral(" |"); }
    bool animating() const { return m_animating; }
    double time() const { return m_time; }
    // The next frame: the time moves on to the clock's now.
    Q_INVOKABLE void tick();
    QString plainText() const;
    const LiveRuns &shown() const { return m_shown; }

    // Shows a live text at `now` (the flow's, on each of its changes).
    void show(const LiveText &text, double now);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Seconds since 2001-01-01 UTC on the program's clock.
    Q_INVOKABLE double now() const;
    Q_INVOKABLE double opacity(int kind, double age) const;
    Q_INVOKABLE double drop(int kind, double age) const;
    Q_INVOKABLE double scale(int kind, double age) const;
    Q_INVOKABLE double strike(int kind, double age) const;
    Q_INVOKABLE QColor colour(int kind, double age, const QColor &text) const;
    Q_INVOKABLE double caretOpacity(double now) const { return liveLook::caretOpacity(now); }
    Q_INVOKABLE QColor caretColour(const QColor &text) const { return liveLook::caretColour(text, m_strict); }

Q_SIGNALS:
    void flowChanged();
    void runsChanged();
    void timeChanged();

private:
    void refresh();
    void setTime(double time);

    QPointer<VoiceFlow> m_flow;
    QMetaObject::Connection m_watch;
    bool m_hidePunctuation = false;
    bool m_caret = true;
    bool m_strict = false;
    LiveText m_text;
    double m_time = 0;
    bool m_animating = false;
    LiveRuns m_shown;
    QString m_stillTail;
};

} // namespace dunmar
