#include "app/TabScreen.h"

#include "kit/Formatters.h"
#include "kit/ShellPages.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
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
    , m_screen(m_model->screen())
{
    connect(m_model, &AppModel::screenChanged, this, [this] {
        follow();
        Q_EMIT changed();
    });
    for (auto signal : {&AppModel::deskChanged, &AppModel::tabChanged, &AppModel::showRemindersChanged,
                        &AppModel::showProjectsChanged})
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

void TabScreen::setBranch(const QString &branch)
{
    if (branch == m_branch)
        return;
    m_branch = branch;
    follow();
    Q_EMIT changed();
}

void TabScreen::follow()
{
    const AppScreen screen = m_model->screen();
    if (m_branch.isEmpty() || ShellPages::rootBranch(screen, ShellPages::registry()) == m_branch)
        m_screen = screen;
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
    return pluralForm(count, "доска", "доски", "досок", english);
}

std::optional<QString> TabScreen::subtitleFor(AppTab::Value tab, bool showReminders, bool showProjects,
                                              const TabCounts &c, bool english)
{
    auto reminders = [&]() -> std::optional<QString> {
        if (!c.remindersAccess)
            return std::nullopt;
        if (*c.remindersAccess && c.openReminders)
            return uiText("%1 %2 · в файлах календаря")
                .arg(*c.openReminders)
                .arg(pluralForm(*c.openReminders, "активное", "активных", "активных", english));
        return uiText("Напоминания в файлах календаря");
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
        return uiText("%1 %2 · %3 %4")
            .arg(*c.openTasks)
            .arg(pluralForm(*c.openTasks, "открытая", "открытых", "открытых", english))
            .arg(*c.urgentTasks)
            .arg(pluralForm(*c.urgentTasks, "срочная", "срочных", "срочных", english));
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
    return ShellPages::wantedPage(screen, desk);
}

QStringList TabScreen::offeredTabs()
{
    QStringList out;
    for (AppTab::Value tab : AppTab::all())
        if (ShellPages::registry()(tabViewName(tab)))
            out << AppTab::raw(tab);
    return out;
}

AppTab::Value TabScreen::shownTab() const
{
    return ShellPages::shownTab(m_model->tab(), ShellPages::registry()).value_or(m_model->tab());
}

AppDesk TabScreen::shownDesk() const
{
    return mainPage() == QLatin1String("tab") ? AppDesk::of(AppDesk::Kind::Tab) : m_model->desk();
}

QString TabScreen::title() const
{
    return titleFor(shownTab(), m_model->showReminders(), m_model->showProjects());
}

QString TabScreen::subtitle() const
{
    const TabCounts counts = countSource() ? countSource()() : TabCounts{};
    return subtitleFor(shownTab(), m_model->showReminders(), m_model->showProjects(), counts, appLanguageIsEnglish())
        .value_or(QString());
}

bool TabScreen::sidebarShown() const
{
    return sidebarShownFor(m_screen);
}

bool TabScreen::inspectorShown() const
{
    return inspectorShownFor(m_width, m_screen, shownDesk());
}

double TabScreen::maxColumnWidth() const
{
    return maxColumnWidthFor(m_screen, shownDesk());
}

QString TabScreen::mainPage() const
{
    return ShellPages::mainPage(m_screen, m_model->desk(), ShellPages::registry());
}

QVariantMap TabScreen::pageProperties() const
{
    return ShellPages::pageProperties(mainPage(), m_screen, m_model->desk());
}

QString TabScreen::tabView() const
{
    const auto tab = ShellPages::shownTab(m_model->tab(), ShellPages::registry());
    return tab ? tabViewName(*tab) : QString();
}

QVariantMap TabScreen::tabProperties() const
{
    return ShellPages::tabProperties(shownTab());
}

QVariantMap TabScreen::tabPropertiesOf(const QString &view) const
{
    const QString prefix = QStringLiteral("tab.");
    if (!view.startsWith(prefix))
        return {};
    const auto tab = AppTab::fromRaw(view.mid(prefix.size()));
    return tab ? ShellPages::tabProperties(*tab) : QVariantMap();
}

} // namespace dunmar

#include "TabScreen.moc"
