#include "plans/BriefSheetModel.h"

#include "kit/DateFormat.h"
#include "platform/Clock.h"

namespace dunmar {

BriefSheetModel::BriefSheetModel(QObject *parent) : QObject(parent) {}

void BriefSheetModel::setHost(PlanHost *host)
{
    if (m_host == host)
        return;
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    if (host) {
        connect(host, &PlanHost::briefFactsChanged, this, &BriefSheetModel::factsChanged);
        connect(host, &PlanHost::briefEventChanged, this, &BriefSheetModel::hostChanged);
        connect(host, &PlanHost::briefEventChanged, this, &BriefSheetModel::factsChanged);
    }
    Q_EMIT hostChanged();
    Q_EMIT factsChanged();
}

QString BriefSheetModel::title() const
{
    return m_host && m_host->briefEvent() ? m_host->briefEvent()->title : QString();
}

QString BriefSheetModel::when() const
{
    if (!m_host || !m_host->briefEvent())
        return {};
    return dayTimeFormatter().format(m_host->briefEvent()->start, Clock::instance().timeZone());
}

QStringList BriefSheetModel::facts() const
{
    if (!m_host || !m_host->briefEvent() || !m_host->hooks.briefFacts)
        return {};
    return m_host->hooks.briefFacts(m_host->briefEvent()->people, m_host->briefEvent()->title);
}

void BriefSheetModel::ask()
{
    if (m_asked)
        return;
    m_asked = true;
    if (!m_host || !m_host->briefEvent() || !m_host->hooks.meetingBrief) {
        answered(std::nullopt);
        return;
    }
    [](QPointer<BriefSheetModel> self, QPointer<PlanHost> host, CalendarEvent event) -> QCoro::Task<> {
        std::optional<QString> text;
        if (host)
            text = co_await host->hooks.meetingBrief(std::move(event));
        // The sheet closed meanwhile: the late answer goes nowhere.
        if (self)
            self->answered(text);
    }(this, m_host, *m_host->briefEvent());
}

void BriefSheetModel::answered(const std::optional<QString> &text)
{
    m_text = text.value_or(QString());
    m_state = text ? QStringLiteral("answered") : QStringLiteral("failed");
    Q_EMIT answerChanged();
}

} // namespace dunmar
