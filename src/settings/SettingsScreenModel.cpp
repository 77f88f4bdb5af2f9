#include "settings/SettingsScreenModel.h"

#include "settings/SpeechModelPanel.h"

#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
#include "mascot/MascotLook.h"
#include "llm/LitePanelState.h"
#include "llm/OwnModel.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "tasks/WorkSchedule.h"

#include <QCoreApplication>

namespace dunmar {

SettingsScreenModel::~SettingsScreenModel()
{
    // Left otherwise than by a row or the back control: the request is done.
    if (Navigation *nav = m_nav.navigation(); nav && nav->screen().kind != AppScreen::Kind::Settings) {
        nav->setOpenLite(false);
        nav->setOpenRecognition(false);
    }
}

namespace {

// The web site in the desktop's browser.
void openInBrowser(const QUrl &url)
{
    ProcessRunner::shared()->run(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, [](int status) {
        if (status != 0)
            platform::log(QStringLiteral("настройки: сайт не открылся, код %1").arg(status));
    });
}

} // namespace

SettingsScreenModel::SettingsScreenModel(QObject *parent) : QObject(parent), openSite(openInBrowser)
{
    connect(WorkScheduleStore::shared(), &WorkScheduleStore::scheduleChanged, this, &SettingsScreenModel::changed);
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("mascotStyle"))
            Q_EMIT changed();
    });
}

void SettingsScreenModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT navigationChanged();
    // A request made before the screen appeared opens the page; one made
    // while it shows, too.
    takeOpenLite();
    if (nav)
        connect(nav, &Navigation::openRecognitionChanged, this, &SettingsScreenModel::takeOpenLite, Qt::UniqueConnection);
}

void SettingsScreenModel::takeOpenLite()
{
    Navigation *nav = m_nav.navigation();
    if (!nav)
        return;
    const auto asked = nav->openLite() ? std::optional(SettingsPage::Value::Lite)
        : nav->openRecognition()       ? std::optional(SettingsPage::Value::Recognition)
                                       : std::nullopt;
    if (!asked || m_page == asked)
        return;
    setPage(*asked, false);
}

void SettingsScreenModel::setPage(SettingsPage::Value page, bool animated)
{
    m_page = page;
    m_animated = animated;
    if (kept(page) && !m_built.contains(SettingsPage::raw(page)))
        m_built << SettingsPage::raw(page);
    Q_EMIT pageChanged();
}

void SettingsScreenModel::setLite(LocalModel *lite)
{
    if (lite == m_lite)
        return;
    for (const auto &c : std::as_const(m_liteWatch))
        disconnect(c);
    m_liteWatch.clear();
    m_lite = lite;
    m_liteStatus = lite ? lite::statusText(*lite) : QString();
    // The rows are drawn anew only when the row's status reads differently
    // (a download reports far more often than its percentage changes).
    if (lite)
        for (auto signal : {&LocalModel::stateChanged, &LocalModel::variantChanged, &LocalModel::changed})
            m_liteWatch << connect(lite, signal, this, [this] {
                const QString status = m_lite ? lite::statusText(*m_lite) : QString();
                if (status != m_liteStatus) {
                    m_liteStatus = status;
                    Q_EMIT changed();
                }
            });
    Q_EMIT changed();
}

QObject *SettingsScreenModel::speech() const
{
    return m_speech;
}

void SettingsScreenModel::setSpeech(QObject *object)
{
    auto *speech = qobject_cast<SpeechModels *>(object);
    if (speech == m_speech)
        return;
    disconnect(m_speechWatch);
    m_speech = speech;
    m_speechStatus = speech ? speechModelSummary(speech->whisper()) : QString();
    // Drawn anew only when the line reads differently.
    if (speech)
        m_speechWatch = connect(speech, &SpeechModels::whisperChanged, this, [this] {
            const QString status = m_speech ? speechModelSummary(m_speech->whisper()) : QString();
            if (status != m_speechStatus) {
                m_speechStatus = status;
                Q_EMIT changed();
            }
        });
    Q_EMIT changed();
}

void SettingsScreenModel::setOwn(OwnModel *own)
{
    if (own == m_own)
        return;
    for (const auto &c : std::as_const(m_ownWatch))
        disconnect(c);
    m_ownWatch.clear();
    m_own = own;
    if (own)
        for (auto signal : {&OwnModel::providerChanged, &OwnModel::modelNameChanged, &OwnModel::folderChanged,
                            &OwnModel::baseURLChanged, &OwnModel::hasKeyChanged})
            m_ownWatch << connect(own, signal, this, &SettingsScreenModel::changed);
    Q_EMIT changed();
}

void SettingsScreenModel::setInTeam(bool in)
{
    if (in == m_inTeam)
        return;
    m_inTeam = in;
    Q_EMIT changed();
}

void SettingsScreenModel::setOwner(bool owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    Q_EMIT changed();
}

void SettingsScreenModel::setTeamName(const QString &name)
{
    if (name == m_teamName)
        return;
    m_teamName = name;
    Q_EMIT changed();
}

QVariantList SettingsScreenModel::sections() const
{
    const WorkSchedule schedule = WorkScheduleStore::shared()->schedule();
    SettingsContext context{&schedule, m_own.data(), m_lite.data(),
                            SettingsSuite::standard()->stringValue(QStringLiteral("mascotStyle")).value_or(QString()),
                            m_vocabulary.size()};
    const SpeechModelState speech = m_speech ? m_speech->whisper() : SpeechModelState::missing();
    context.speech = m_speech ? &speech : nullptr;
    context.supportUnread = m_supportUnread;
    QVariantList out;
    for (const QString &section : settingsSections()) {
        QVariantList rows;
        for (const SettingsRow &row : settingsRows()) {
            if (row.section != section || (!row.view.isEmpty() && !ViewRegistry::shared()->has(row.view)))
                continue;
            const bool teamRow = row.page == SettingsPage::Value::Team;
            if (teamRow && !m_inTeam)
                continue;
            if (row.page == SettingsPage::Value::Showcase && !m_owner)
                continue;
            const QString title = teamRow ? uiText("Команда «%1»").arg(m_teamName) : uiText(row.title.toUtf8().constData());
            const auto page = SettingsPage::forTitle(title);
            rows << QVariantMap{
                {"title", title},
                {"subtitle", row.subtitle ? row.subtitle(context) : QString()},
                {"icon", row.icon},
                {"selected", m_page && page && *page == *m_page},
                {"badge", row.badge ? row.badge(context) : 0},
            };
        }
        QVariantList blocks;
        for (const SettingsBlock &block : settingsBlocks()) {
            const QUrl view = ViewRegistry::shared()->url(block.view);
            if (block.section != section || view.isEmpty())
                continue;
            blocks << QVariantMap{
                {"title", uiText(block.title.toUtf8().constData())},
                {"subtitle", uiText(block.subtitle.toUtf8().constData())},
                {"icon", block.icon},
                {"view", view},
            };
        }
        if (!rows.isEmpty() || !blocks.isEmpty())
            out << QVariantMap{
                {"title", uiText(section.toUtf8().constData())}, {"rows", rows}, {"blocks", blocks}};
    }
    return out;
}

QUrl SettingsScreenModel::pageSource() const
{
    return m_page ? sourceFor(*m_page) : QUrl();
}

QUrl SettingsScreenModel::sourceFor(SettingsPage::Value page)
{
    // Opened by the header card, not by a row.
    if (page == SettingsPage::Value::Profile)
        return QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Settings/ProfilePage.qml"));
    for (const SettingsRow &row : settingsRows())
        if (row.page == page && !row.view.isEmpty())
            return ViewRegistry::shared()->url(row.view);
        else if (row.page == page)
            return QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Settings/") + row.pageFile);
    return {};
}

QUrl SettingsScreenModel::sourceOf(const QString &page)
{
    const auto value = SettingsPage::fromRaw(page);
    return value ? sourceFor(*value) : QUrl();
}

bool SettingsScreenModel::kept(SettingsPage::Value page)
{
    if (page == SettingsPage::Value::Profile)
        return true;
    for (const SettingsRow &row : settingsRows())
        if (row.page == page)
            return row.view.isEmpty() && !row.pageFile.isEmpty();
    return false;
}

QStringList SettingsScreenModel::keptColumnPages()
{
    QStringList out;
    for (SettingsPage::Value page : SettingsPage::all())
        if (kept(page) && SettingsPage::shownAsColumn(page))
            out << SettingsPage::raw(page);
    return out;
}

QStringList SettingsScreenModel::keptFullPages()
{
    QStringList out;
    for (SettingsPage::Value page : SettingsPage::all())
        if (kept(page) && !SettingsPage::shownAsColumn(page))
            out << SettingsPage::raw(page);
    return out;
}

void SettingsScreenModel::clearOpenLite()
{
    if (Navigation *nav = m_nav.navigation()) {
        nav->setOpenLite(false);
        nav->setOpenRecognition(false);
    }
}

void SettingsScreenModel::choose(const QString &title)
{
    clearOpenLite();
    const auto asked = SettingsPage::forTitle(title);
    for (const SettingsRow &row : settingsRows()) {
        // The team row's title carries the team's name.
        const bool teamRow = row.page == SettingsPage::Value::Team && asked == row.page;
        if (!teamRow && uiText(row.title.toUtf8().constData()) != title)
            continue;
        if (row.action == QLatin1String("onboarding")) {
            m_nav.setScreen(QStringLiteral("onboarding"));
            return;
        }
        if (row.action == QLatin1String("site")) {
            if (openSite)
                openSite(siteAddress());
            return;
        }
        if (!row.page || row.page == m_page)
            return;
        if (row.page == SettingsPage::Value::Showcase && !m_owner)
            return;
        setPage(*row.page, row.animated);
        return;
    }
}

bool SettingsScreenModel::rowSelected(const QString &title, const QString &page)
{
    const auto row = SettingsPage::forTitle(title);
    return row && !page.isEmpty() && SettingsPage::raw(*row) == page;
}

void SettingsScreenModel::openProfile()
{
    clearOpenLite();
    if (m_page == SettingsPage::Value::Profile)
        return;
    setPage(SettingsPage::Value::Profile, true);
    Q_EMIT changed();
}

void SettingsScreenModel::back()
{
    clearOpenLite();
    m_nav.setScreen(QStringLiteral("app"));
}

QString SettingsScreenModel::title() const { return uiText("Настройки"); }
QString SettingsScreenModel::backTitle() const { return uiText("Дунмар"); }
QString SettingsScreenModel::placeholder() const { return uiText("Выберите раздел слева"); }
QString SettingsScreenModel::mascotStyle() const { return rawName(mascot::storedStyle()); }
bool SettingsScreenModel::mascotShown() const { return mascot::isShown(); }
QString SettingsScreenModel::footer() const { return footerFor(QCoreApplication::applicationVersion()); }

QString SettingsScreenModel::footerFor(const QString &version)
{
    return uiText("Дунмар ") + version;
}

} // namespace dunmar
