#include "app/TabScreen.h"

#include "app/kit/Formatters.h"
#include "app/kit/UiText.h"
#include "app/kit/ViewRegistry.h"
#include "model/AppModel.h"

namespace dunmar {

namespace {

std::function<TabCounts()> &countSource()
{
    static std::function<TabCounts()> source;
    return source;
}

// Refreshes every live tab screen when the counts change.
class CountsNotifier : public QObject
{
    Q_OBJECT
public:
    static CountsNotifier *shared()
    {
        static CountsNotifier *n = new CountsNotifier; // lives for the process
        return n;
    }
Q_SIGNALS:
    void changed();
};

} // namespace

TabScreen::TabScreen(QObject *parent)
    : QObject(parent)
    , m_model(AppModel::shared())
{
    for (auto signal : {&AppModel::screenChanged, &AppModel::deskChanged, &AppModel::tabChanged,
                        &AppModel::showRemindersChanged, &AppModel::showProjectsChanged})
        connect(m_model, signal, this, &TabScreen::changed);
    connect(ViewRegistry::shared(), &ViewRegistry::changed, this, &TabScreen::changed);
    connect(CountsNotifier::shared(), &CountsNotifier::changed, this, &TabScreen::changed);
}

void TabScreen::setCountSource(std::function<TabCounts()> source)
{
    countSource() = std::move(source);
    countsChanged();
}

void TabScreen::countsChanged()
{
    Q_EMIT CountsNotifier::shared()->changed();
}

void TabScreen::setWidth(double w)
{
    if (w == m_width)
        return;
    m_width = w;
    Q_EMIT changed();
}

QString TabScreen::titleFor(AppTab::Value tab, bool showReminders, bool showProjects)
{
    switch (tab) {
    case AppTab::Value::Tasks:
        if (showReminders)
            return uiText("Напоминания");
        return showProjects ? uiText("Проекты") : uiText("Задачи");
    case AppTab::Value::Plans:
        return uiText("Планы");
    case AppTab::Value::Team:
        return uiText("Поручения");
    case AppTab::Value::Reminders:
        return uiText("Напоминания");
    case AppTab::Value::Messages:
        return uiText("Сообщения");
    }
    return {};
}

QString TabScreen::boardWord(int count, bool english)
{
    if (english)
        return count == 1 ? uiText("доска") : uiText("досок");
    const int r100 = std::abs(count) % 100;
    const int r10 = std::abs(count) % 10;
    if (r100 >= 11 && r100 <= 14)
        return uiText("досок");
    if (r10 == 1)
        return uiText("доска");
    if (r10 >= 2 && r10 <= 4)
        return uiText("доски");
    return uiText("досок");
}

std::optional<QString> TabScreen::subtitleFor(AppTab::Value tab, bool showReminders, bool showProjects,
                                              const TabCounts &c, bool english)
{
    auto reminders = [&]() -> std::optional<QString> {
        if (!c.remindersAccess)
            return std::nullopt;
        if (*c.remindersAccess && c.openReminders)
            return uiText("%1 активных · синхронно с Apple").arg(*c.openReminders);
        return uiText("Синхронно с Напоминаниями Apple");
    };
    switch (tab) {
    case AppTab::Value::Tasks:
        if (showReminders)
            return reminders();
        if (showProjects) {
            if (!c.boards || !c.openCards)
                return std::nullopt;
            return uiText("%1 %2 · %3 открыто").arg(*c.boards).arg(boardWord(*c.boards, english)).arg(*c.openCards);
        }
        if (!c.openTasks || !c.urgentTasks)
            return std::nullopt;
        return uiText("%1 открытых · %2 срочных").arg(*c.openTasks).arg(*c.urgentTasks);
    case AppTab::Value::Reminders:
        return reminders();
    case AppTab::Value::Plans:
        return uiText("Из совещаний и звонков");
    case AppTab::Value::Team:
        if (!c.openAssignments || !c.overdueAssignments)
            return std::nullopt;
        if (*c.overdueAssignments == 0)
            return uiText("%1 в работе · кому и что поручено").arg(*c.openAssignments);
        return uiText("%1 в работе · %2 просрочено").arg(*c.openAssignments).arg(*c.overdueAssignments);
    case AppTab::Value::Messages:
        return std::nullopt;
    }
    return std::nullopt;
}

bool TabScreen::inspectorShownFor(double width, const AppScreen &screen, const AppDesk &desk)
{
    return width >= inspectorMinWidth && screen.kind == AppScreen::Kind::App && desk.kind == AppDesk::Kind::Tab;
}

double TabScreen::maxColumnWidthFor(const AppScreen &screen, const AppDesk &desk)
{
    return screen.kind == AppScreen::Kind::App && desk.kind == AppDesk::Kind::Tab ? tabColumnCap : -1;
}

QString TabScreen::mainPageFor(const AppScreen &screen, const AppDesk &desk)
{
    if (screen.kind == AppScreen::Kind::Plan)
        return QStringLiteral("screen.plan");
    if (screen.kind == AppScreen::Kind::Settings)
        return QStringLiteral("screen.settings");
    switch (desk.kind) {
    case AppDesk::Kind::Project:
        return QStringLiteral("desk.project");
    case AppDesk::Kind::Tab:
        return QStringLiteral("tab");
    case AppDesk::Kind::Messages:
        return QStringLiteral("desk.messages");
    case AppDesk::Kind::Calls:
        return QStringLiteral("desk.calls");
    case AppDesk::Kind::Assistant:
        return QStringLiteral("desk.assistant");
    case AppDesk::Kind::Briefing:
        return QStringLiteral("desk.briefing");
    case AppDesk::Kind::Developer:
        return QStringLiteral("desk.developer");
    }
    return QStringLiteral("tab");
}

QStringList TabScreen::offeredTabs()
{
    QStringList out;
    for (AppTab::Value tab : AppTab::all())
        if (ViewRegistry::shared()->has(tabViewName(tab)))
            out << AppTab::raw(tab);
    return out;
}

QString TabScreen::title() const
{
    return titleFor(m_model->tab(), m_model->showReminders(), m_model->showProjects());
}

QString TabScreen::subtitle() const
{
    const TabCounts counts = countSource() ? countSource()() : TabCounts{};
    return subtitleFor(m_model->tab(), m_model->showReminders(), m_model->showProjects(), counts,
                       appLanguageIsEnglish())
        .value_or(QString());
}

bool TabScreen::sidebarShown() const
{
    return sidebarShownFor(m_model->screen());
}

bool TabScreen::inspectorShown() const
{
    return inspectorShownFor(m_width, m_model->screen(), m_model->desk());
}

double TabScreen::maxColumnWidth() const
{
    return maxColumnWidthFor(m_model->screen(), m_model->desk());
}

QString TabScreen::mainPage() const
{
    return mainPageFor(m_model->screen(), m_model->desk());
}

QString TabScreen::tabView() const
{
    return tabViewName(m_model->tab());
}

} // namespace dunmar

#include "TabScreen.moc"
