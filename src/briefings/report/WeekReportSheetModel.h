#pragma once

#include "briefings/week/WeekData.h"
#include "briefings/week/WeekReport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

class WeekReportHost;

// The week report sheet: the week's figures for the right column, the
// summary card's state (a remembered summary, or the model asked while the
// waiting line shows), and the two exports.
class WeekReportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::WeekReportHost *host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString range READ range NOTIFY weekChanged)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY weekChanged)
    Q_PROPERTY(QVariantList people READ people NOTIFY weekChanged)
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY weekChanged)
    Q_PROPERTY(QVariantList meetings READ meetings NOTIFY weekChanged)
    Q_PROPERTY(QVariantList assignments READ assignments NOTIFY weekChanged)
    Q_PROPERTY(int today READ today NOTIFY weekChanged)
    Q_PROPERTY(QStringList letters READ letters NOTIFY weekChanged)
    // Nothing done, met or closed on any day up to today.
    Q_PROPERTY(bool quiet READ quiet NOTIFY weekChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY summaryChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY summaryChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(QString stamp READ stamp NOTIFY summaryChanged)
    Q_PROPERTY(QStringList focus READ focus NOTIFY summaryChanged)
    Q_PROPERTY(dunmar::WeekReportSheetModel::Card card READ card NOTIFY summaryChanged)
    Q_PROPERTY(bool showsRebuild READ showsRebuild NOTIFY summaryChanged)
    Q_PROPERTY(bool showsFocus READ showsFocus NOTIFY summaryChanged)
    Q_PROPERTY(QVariantList shareItems READ shareItems NOTIFY shareChanged)
    Q_PROPERTY(bool mascotShown READ mascotShown CONSTANT)
public:
    // What the summary card shows. NoModel: no model may answer here (none
    // downloaded, the cloud not allowed); the card says why and what to do.
    enum class Card { Empty, Waiting, Shown, Failed, NoModel };
    Q_ENUM(Card)

    explicit WeekReportSheetModel(QObject *parent = nullptr);

    WeekReportHost *host() const { return m_host; }
    void setHost(WeekReportHost *host);

    const WeekData &week() const { return m_week; }
    QString range() const { return m_week.range; }
    QVariantList tiles() const;
    QVariantList people() const;
    QVariantList tasks() const;
    QVariantList meetings() const;
    QVariantList assignments() const;
    int today() const { return m_week.today; }
    QStringList letters() const;
    bool quiet() const;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool hasSummary() const { return m_ai.has_value(); }
    const std::optional<WeekReport::Summary> &ai() const { return m_ai; }
    QString summaryText() const { return m_ai ? m_ai->summary : QString(); }
    QString stamp() const;
    QStringList focus() const { return m_ai ? m_ai->focus : QStringList(); }
    Card card() const { return cardFor(m_loading, m_ai.has_value(), m_failed, m_noModel); }
    bool showsRebuild() const { return !m_loading && (m_ai || m_failed); }
    bool showsFocus() const { return !m_loading && m_ai && !m_ai->focus.isEmpty(); }
    QVariantList shareItems() const { return m_shareItems; }
    bool mascotShown() const;

    static Card cardFor(bool loading, bool hasSummary, bool failed, bool noModel = false);

    // The sheet came up: the week anew, then the remembered summary or the model.
    Q_INVOKABLE void open();
    // The week anew from the stores.
    Q_INVOKABLE void refresh();
    // "Пересобрать": the model asked again, whatever is remembered.
    Q_INVOKABLE void rebuild();
    // "Отправить текстом": the report's text into the share sheet.
    Q_INVOKABLE void shareText();
    // "PDF": the file into the share sheet, or "Отчёт не сохранился".
    Q_INVOKABLE void sharePDF();
    Q_INVOKABLE void finishShare();

    // Does nothing while a request runs; without force a remembered summary
    // of the week is shown instead of asking. The request belongs to this
    // sheet: an answer that comes after it is gone is neither kept nor shown.
    QCoro::Task<> load(WeekData data, bool force);

Q_SIGNALS:
    void hostChanged();
    void weekChanged();
    void summaryChanged();
    void shareChanged();

private:
    void setShare(const QVariantList &items);

    QPointer<WeekReportHost> m_host;
    WeekData m_week;
    std::optional<WeekReport::Summary> m_ai;
    bool m_loading = false;
    bool m_failed = false;
    bool m_noModel = false; // the failure was that no model came
    QVariantList m_shareItems;
};

} // namespace dunmar
