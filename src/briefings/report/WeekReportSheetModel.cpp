#include "briefings/report/WeekReportSheetModel.h"

#include "briefings/report/WeekChartGeometry.h"
#include "briefings/report/WeekReportHost.h"
#include "briefings/report/WeekReportSections.h"
#include "briefings/week/WeekReportPdf.h"
#include "kit/DateFormat.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include <QCoro/QCoroTask>

namespace dunmar {

WeekReportSheetModel::WeekReportSheetModel(QObject *parent) : QObject(parent) {}

void WeekReportSheetModel::setHost(WeekReportHost *host)
{
    if (m_host == host)
        return;
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    if (m_host)
        connect(m_host, &WeekReportHost::weekChanged, this, &WeekReportSheetModel::refresh);
    Q_EMIT hostChanged();
    refresh();
}

QVariantList WeekReportSheetModel::tiles() const
{
    QVariantList out;
    for (const weekSections::StatTile &tile : weekSections::statTiles(m_week))
        out << weekSections::tileForView(tile);
    return out;
}

QVariantList WeekReportSheetModel::people() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_week.people.size(); ++i)
        out << weekSections::personRowForView(weekSections::personRow(i, m_week.people[i], m_week.people.size()));
    return out;
}

QVariantList WeekReportSheetModel::tasks() const
{
    return weekSections::daysForView(m_week.tasks);
}

QVariantList WeekReportSheetModel::meetings() const
{
    return weekSections::daysForView(m_week.meetings);
}

QVariantList WeekReportSheetModel::assignments() const
{
    return weekSections::daysForView(m_week.assignments);
}

QStringList WeekReportSheetModel::letters() const
{
    return WeekReport::weekdaySymbols();
}

bool WeekReportSheetModel::quiet() const
{
    return !weekCharts::hasActivity(weekCharts::activityData(m_week.tasks, m_week.meetings, m_week.assignments, m_week.today));
}

bool WeekReportSheetModel::mascotShown() const
{
    return mascot::isShown();
}

QString WeekReportSheetModel::stamp() const
{
    if (!m_ai)
        return {};
    return uiText("Собрано ") + shortDayTimeFormatter().format(m_ai->at);
}

WeekReportSheetModel::Card WeekReportSheetModel::cardFor(bool loading, bool hasSummary, bool failed, bool noModel)
{
    if (loading)
        return Card::Waiting;
    if (hasSummary)
        return Card::Shown;
    if (!failed)
        return Card::Empty;
    return noModel ? Card::NoModel : Card::Failed;
}

void WeekReportSheetModel::open()
{
    if (m_host && m_host->rebuildWeek)
        m_host->rebuildWeek();
    refresh();
    QCoro::connect(load(m_week, false), this, [] {});
}

void WeekReportSheetModel::refresh()
{
    m_week = m_host ? m_host->currentWeek() : WeekData();
    Q_EMIT weekChanged();
}

void WeekReportSheetModel::rebuild()
{
    refresh();
    QCoro::connect(load(m_week, true), this, [] {});
}

QCoro::Task<> WeekReportSheetModel::load(WeekData data, bool force)
{
    if (m_loading)
        co_return;
    SettingsSuite *settings = m_host ? m_host->settings : nullptr;
    if (!force && settings) {
        if (std::optional<WeekReport::Summary> remembered = WeekReport::cachedSummary(*settings, data.key)) {
            m_ai = std::move(remembered);
            Q_EMIT summaryChanged();
            co_return;
        }
    }
    m_loading = true;
    m_failed = false;
    m_noModel = false;
    Q_EMIT summaryChanged();
    // Whether a model came at all: without one, asking again mends nothing.
    const auto noModel = std::make_shared<bool>(false);
    WeekReport::TextModelSource chosen = m_host ? m_host->models : WeekReport::TextModelSource();
    WeekReport::TextModelSource models = [chosen, noModel]() -> QCoro::Task<TextModel *> {
        TextModel *model = chosen ? co_await chosen() : nullptr;
        *noModel = model == nullptr;
        co_return model;
    };
    QPointer<WeekReportSheetModel> self(this);
    QPointer<SettingsSuite> store(settings);
    // The summary is remembered here, not by summarize: a sheet closed while
    // the model thinks has given its request up, so a late answer is dropped
    // and the next opening asks afresh.
    std::optional<WeekReport::Summary> made = co_await WeekReport::summarize(std::move(data), std::move(models), nullptr);
    if (!self)
        co_return;
    if (made && store)
        WeekReport::saveSummary(*store, *made);
    if (made) {
        m_ai = std::move(made);
    } else {
        m_failed = true;
        m_noModel = *noModel;
    }
    m_loading = false;
    Q_EMIT summaryChanged();
}

void WeekReportSheetModel::shareText()
{
    refresh();
    setShare({WeekReport::plainText(m_week, m_ai)});
}

void WeekReportSheetModel::sharePDF()
{
    refresh();
    const std::optional<QString> path = WeekReport::writePDF(m_week, m_ai);
    if (!path) {
        // writePDF has left its diagnostics line.
        if (m_host && m_host->nav)
            m_host->nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Отчёт не сохранился"));
        return;
    }
    setShare({*path});
}

void WeekReportSheetModel::finishShare()
{
    setShare({});
}

void WeekReportSheetModel::setShare(const QVariantList &items)
{
    if (m_shareItems == items)
        return;
    m_shareItems = items;
    Q_EMIT shareChanged();
}

} // namespace dunmar
