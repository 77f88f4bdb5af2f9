#include "voiceflow/LiveTextRuns.h"

#include "voiceflow/VoiceFlow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dunmar {

namespace {

using K = LiveToken::Kind;

constexpr double kFillerLife = 1.5;
constexpr double kSettled = 1.6;

bool isVisible(const LiveText &text, const LiveToken &token, double now, bool hidePunctuation)
{
    switch (token.kind) {
    case K::Word:
        return true;
    case K::Punct:
        return !hidePunctuation;
    case K::Filler:
        return !text.removeFillers || now - token.born <= kFillerLife;
    }
    return true;
}

// Fade-in with an ease-out of the third power: 0 before birth, 1 from 0.25 s.
double easeIn(double age)
{
    if (age < 0)
        return 0;
    const double t = 1 - std::min(4 * age, 1.0);
    return 1 - t * t * t;
}

double punctPhase(double age)
{
    return std::max(0.0, age / 0.9);
}

double punctEase(double p)
{
    const double t = 1 - std::min(2.2 * p, 1.0);
    return 1 - t * t * t;
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

QColor multiply(const QColor &text, const QColor &tint)
{
    return QColor::fromRgbF(float(text.redF() * tint.redF()), float(text.greenF() * tint.greenF()),
                            float(text.blueF() * tint.blueF()), float(text.alphaF()));
}

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

std::array<double, 3> toOklab(const QColor &c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const std::array<double, 3> &lab)
{
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    return QColor::fromRgbF(float(fromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s)),
                            float(fromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s)),
                            float(fromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)));
}

} // namespace

LiveRuns liveRuns(const LiveText &text, double now, bool hidePunctuation)
{
    QList<const LiveToken *> visible;
    visible.reserve(text.tokens.size());
    for (const LiveToken &token : text.tokens)
        if (isVisible(text, token, now, hidePunctuation))
            visible.append(&token);
    LiveRuns out;
    const qsizetype collapsed = std::max<qsizetype>(0, visible.size() - LiveRuns::animated);
    for (qsizetype i = 0; i < collapsed; ++i) {
        const LiveToken &token = *visible[i];
        if (token.kind == K::Punct) {
            out.still += token.text;
            continue;
        }
        if (token.kind == K::Filler && now - token.born >= kFillerLife)
            continue;
        if (!out.still.isEmpty())
            out.still += u' ';
        out.still += token.text;
    }
    out.runs.reserve(visible.size() - collapsed);
    for (qsizetype i = collapsed; i < visible.size(); ++i) {
        const LiveToken &token = *visible[i];
        const bool first = out.still.isEmpty() && out.runs.isEmpty();
        const bool spaced = token.kind != K::Punct && !first;
        out.runs.append(LiveRun{token.id, spaced ? QLatin1Char(' ') + token.text : token.text, token.kind, token.born});
    }
    return out;
}

namespace liveLook {

double opacity(LiveToken::Kind kind, double age)
{
    switch (kind) {
    case K::Word:
        return easeIn(age);
    case K::Filler:
        if (age < 0.5)
            return easeIn(age);
        if (age <= 1)
            return 1;
        return std::max(0.0, 1 - 2 * (age - 1));
    case K::Punct: {
        const double p = punctPhase(age);
        return p >= 1 ? 1 : punctEase(p);
    }
    }
    return 1;
}

double drop(LiveToken::Kind kind, double age)
{
    return kind == K::Punct ? 0 : 6 * (1 - easeIn(age));
}

double scale(LiveToken::Kind kind, double age)
{
    if (kind != K::Punct)
        return 1;
    const double p = punctPhase(age);
    if (p >= 1)
        return 1;
    const double e = punctEase(p);
    return 0.6 + 0.4 * e + 0.25 * std::sin(std::numbers::pi * e);
}

double strike(LiveToken::Kind kind, double age)
{
    if (kind != K::Filler || age < 0.5)
        return 0;
    return std::min(2 * (age - 0.5), 1.0);
}

QColor colour(LiveToken::Kind kind, double age, const QColor &text, bool strict)
{
    switch (kind) {
    case K::Word:
        return text;
    case K::Filler:
        if (age < 0.5)
            return multiply(text, strict ? rgb(134, 145, 166) : rgb(147, 151, 171));
        return multiply(text, strict ? rgb(217, 112, 95) : rgb(217, 122, 108));
    case K::Punct: {
        const double p = punctPhase(age);
        if (p >= 1)
            return text;
        return multiply(text, mixPerceptual(strict ? rgb(136, 168, 236) : rgb(181, 171, 252), Qt::white, p));
    }
    }
    return text;
}

double caretOpacity(double now)
{
    return 0.35 + 0.65 * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * now));
}

QColor caretColour(const QColor &text, bool strict)
{
    return multiply(text, strict ? rgb(92, 134, 216) : rgb(145, 132, 217));
}

bool animating(const LiveText &text, double now, bool caret, bool hidePunctuation)
{
    if (caret)
        return true;
    return std::any_of(text.tokens.begin(), text.tokens.end(), [&](const LiveToken &token) {
        return isVisible(text, token, now, hidePunctuation) && now - token.born < kSettled;
    });
}

QColor mixPerceptual(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto x = toOklab(a), y = toOklab(b);
    return fromOklab({x[0] + (y[0] - x[0]) * t, x[1] + (y[1] - x[1]) * t, x[2] + (y[2] - x[2]) * t});
}

} // namespace liveLook

LiveTextRuns::LiveTextRuns(QObject *parent) : QAbstractListModel(parent) {}

void LiveTextRuns::setFlow(VoiceFlow *flow)
{
    if (flow == m_flow)
        return;
    disconnect(m_watch);
    m_flow = flow;
    if (flow)
        m_watch = connect(flow, &VoiceFlow::transcriptChanged, this, &LiveTextRuns::refresh);
    refresh();
    Q_EMIT flowChanged();
}

void LiveTextRuns::setHidePunctuation(bool hide)
{
    if (hide == m_hidePunctuation)
        return;
    m_hidePunctuation = hide;
    show(m_text, now());
    Q_EMIT flowChanged();
}

void LiveTextRuns::setCaret(bool caret)
{
    if (caret == m_caret)
        return;
    m_caret = caret;
    show(m_text, now());
    Q_EMIT flowChanged();
}

void LiveTextRuns::setStrict(bool strict)
{
    if (strict == m_strict)
        return;
    m_strict = strict;
    Q_EMIT flowChanged();
    Q_EMIT timeChanged(); // the colours are worked out again
}

void LiveTextRuns::refresh()
{
    show(m_flow ? m_flow->transcript() : LiveText{}, now());
}

void LiveTextRuns::show(const LiveText &text, double at)
{
    m_text = text;
    LiveRuns next = liveRuns(text, at, m_hidePunctuation);
    QList<LiveRun> &rows = m_shown.runs;
    // Rows before the new first run went into the still text (or away).
    qsizetype front = 0;
    if (!next.runs.isEmpty()) {
        while (front < rows.size() && rows[front].id != next.runs.first().id)
            ++front;
    } else {
        front = rows.size();
    }
    if (front > 0) {
        beginRemoveRows({}, 0, int(front) - 1);
        rows.remove(0, front);
        endRemoveRows();
    }
    // The common part keeps its rows; a leading space may come or go.
    qsizetype common = 0;
    while (common < rows.size() && common < next.runs.size() && rows[common].id == next.runs[common].id) {
        if (rows[common] != next.runs[common]) {
            rows[common] = next.runs[common];
            Q_EMIT dataChanged(index(int(common)), index(int(common)));
        }
        ++common;
    }
    if (common < rows.size()) {
        beginRemoveRows({}, int(common), int(rows.size()) - 1);
        rows.resize(common);
        endRemoveRows();
    }
    if (common < next.runs.size()) {
        beginInsertRows({}, int(common), int(next.runs.size()) - 1);
        rows.append(next.runs.mid(common));
        endInsertRows();
    }
    if (next.still != m_shown.still) {
        m_shown.still = next.still;
        m_stillTail = next.still;
        if (m_stillTail.size() > stillTail) {
            const qsizetype cut = m_stillTail.indexOf(u' ', m_stillTail.size() - stillTail);
            m_stillTail = cut < 0 ? m_stillTail.right(stillTail) : m_stillTail.mid(cut + 1);
        }
    }
    Q_EMIT runsChanged();
    setTime(at);
}

void LiveTextRuns::tick()
{
    setTime(now());
}

void LiveTextRuns::setTime(double time)
{
    m_time = time;
    m_animating = liveLook::animating(m_text, time, m_caret, m_hidePunctuation);
    Q_EMIT timeChanged();
}

QString LiveTextRuns::plainText() const
{
    QString out = m_stillTail;
    for (const LiveRun &run : m_shown.runs)
        out += run.text;
    return out;
}

int LiveTextRuns::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.runs.size());
}

QVariant LiveTextRuns::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.runs.size())
        return {};
    const LiveRun &run = m_shown.runs[index.row()];
    switch (role) {
    case TextRole:
        return run.text;
    case KindRole:
        return int(run.kind);
    case BornRole:
        return run.born;
    case IdRole:
        return run.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveTextRuns::roleNames() const
{
    return {{TextRole, "runText"}, {KindRole, "kind"}, {BornRole, "born"}, {IdRole, "tokenId"}};
}

double LiveTextRuns::now() const
{
    return LiveText::clockNow();
}

double LiveTextRuns::opacity(int kind, double age) const
{
    return liveLook::opacity(LiveToken::Kind(kind), age);
}

double LiveTextRuns::drop(int kind, double age) const
{
    return liveLook::drop(LiveToken::Kind(kind), age);
}

double LiveTextRuns::scale(int kind, double age) const
{
    return liveLook::scale(LiveToken::Kind(kind), age);
}

double LiveTextRuns::strike(int kind, double age) const
{
    return liveLook::strike(LiveToken::Kind(kind), age);
}

QColor LiveTextRuns::colour(int kind, double age, const QColor &text) const
{
    return liveLook::colour(LiveToken::Kind(kind), age, text, m_strict);
}

} // namespace dunmar
