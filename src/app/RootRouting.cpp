#include "app/RootRouting.h"

#include "kit/ShellPages.h"
#include "kit/Theme.h"
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"

#include <QMetaObject>

namespace dunmar {

RootRouting::RootRouting(QObject *parent)
    : RootRouting(AppModel::shared(), parent)
{
}

RootRouting::RootRouting(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    watch();
    evaluate();
}

std::optional<bool> RootRouting::plainLookFor(const AppScreen &screen, const QString &mascotStyle)
{
    if (screen.kind == AppScreen::Kind::Onboarding)
        return std::nullopt;
    return mascotStyle == QLatin1String("none");
}

void RootRouting::setMascotStyle(const QString &style)
{
    if (style == m_mascotStyle)
        return;
    m_mascotStyle = style;
    Q_EMIT mascotStyleChanged();
    evaluate();
}

bool RootRouting::nightNap() const
{
    return nightNapFor(m_model->screen());
}

bool RootRouting::offersUpdates() const
{
    return offersUpdatesFor(m_model->screen());
}

QString RootRouting::branch() const
{
    return ShellPages::rootBranch(m_model->screen(), ShellPages::registry());
}

bool RootRouting::personOpen() const
{
    return !m_model->openPerson().isNull();
}

QString RootRouting::personId() const
{
    return personOpen() ? m_model->openPerson().toString(QUuid::WithoutBraces).toUpper() : QString();
}

void RootRouting::closePerson()
{
    m_model->setOpenPerson({});
}

void RootRouting::evaluate()
{
    const auto plain = plainLookFor(m_model->screen(), m_mascotStyle);
    if (plain)
        setPlainLook(*plain);
    const bool token = plain.value_or(true);
    if (token != m_token) {
        m_token = token;
        Q_EMIT contentTokenChanged();
    }
}

void RootRouting::route(const AppDesk &desk)
{
    m_model->setDesk(desk);
    Q_EMIT deskRouted();
}

void RootRouting::watch()
{
    connect(m_model, &AppModel::screenChanged, this, [this] {
        evaluate();
        Q_EMIT contentTokenChanged(); // nightNap follows the screen
    });
    connect(ViewRegistry::shared(), &ViewRegistry::changed, this, &RootRouting::contentTokenChanged);
    connect(m_model, &AppModel::openPersonChanged, this, &RootRouting::personChanged);
    connect(m_model, &AppModel::chatOpenChanged, this, [this] {
        if (!m_model->chatOpen())
            return;
        m_model->setChatOpen(false);
        route(AppDesk::of(AppDesk::Kind::Messages));
        // The team chat refreshes through the app model once the messenger lands.
        if (m_model->metaObject()->indexOfMethod("refreshTeamChat()") >= 0)
            QMetaObject::invokeMethod(m_model, "refreshTeamChat");
    });
    connect(m_model, &AppModel::askOpenChanged, this, [this] {
        if (!m_model->askOpen())
            return;
        m_model->setAskOpen(false);
        route(AppDesk::of(AppDesk::Kind::Assistant));
    });
    connect(m_model, &AppModel::briefingOpenChanged, this, [this] {
        if (!m_model->briefingOpen())
            return;
        m_model->setBriefingOpen(false);
        // Over a plan or the settings too: the briefing is the application's pane.
        m_model->setScreen(AppScreen::of(AppScreen::Kind::App));
        route(AppDesk::of(AppDesk::Kind::Briefing));
    });
    connect(m_model, &AppModel::openProjectChanged, this, [this] {
        const QUuid project = m_model->openProject();
        if (project.isNull())
            return;
        m_model->setOpenProject({});
        route(AppDesk::board(project));
    });
}

} // namespace dunmar
