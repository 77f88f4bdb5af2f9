#include "mascot/MascotShowcaseModel.h"

#include "kit/Theme.h"
#include "kit/UiText.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include <algorithm>

namespace dunmar {

MascotShowcaseModel::Page MascotShowcaseModel::page(const Inputs &in)
{
    Page p;
    if (!in.shown)
        p.strictNote = uiText("Сейчас строгий режим — у него сценариев нет. Выберите помощника с характером в «Оформлении».");
    p.playEnabled = in.shown;
    p.stopShown = in.demoRunning;
    p.rowsEnabled = in.shown && !in.demoRunning;
    for (qsizetype i = 0; i < in.scenarios.size(); ++i)
        p.rows << Row{in.scenarios[i].key, in.scenarios[i].title, i + 1 < in.scenarios.size()};
    return p;
}

QString MascotShowcaseModel::stockText(int count)
{
    return uiText("Не виденных вами: %1").arg(count);
}

QString MascotShowcaseModel::composeText(bool writing)
{
    return writing ? uiText("Сочиняю…") : uiText("Сочинить сейчас");
}

MascotShowcaseModel::Colours MascotShowcaseModel::colours(bool strict)
{
    if (strict)
        return {QColor(232, 236, 243), QColor(134, 145, 166), QColor(103, 113, 135), QColor(136, 168, 236),
                QColor(227, 174, 114), QColor(20, 27, 42),    QColor(220, 230, 251), QColor(92, 134, 216),
                QColor(255, 255, 255), QColor(35, 44, 61),    QColor(24, 36, 65)};
    return {QColor(233, 233, 237), QColor(147, 151, 171), QColor(117, 121, 140), QColor(181, 171, 252),
            QColor(242, 184, 128), QColor(27, 29, 41),    QColor(233, 233, 237), QColor(145, 132, 217),
            QColor(22, 24, 38),    QColor(41, 43, 49),    QColor(43, 39, 65)};
}

MascotShowcaseModel::Colours MascotShowcaseModel::now()
{
    return colours(plainLook());
}

MascotShowcaseModel::MascotShowcaseModel(QObject *parent) : QObject(parent)
{
    connect(Theme::instance(), &Theme::lookChanged, this, &MascotShowcaseModel::paletteChanged);
    follow();
    m_stock = writer()->freshTotal();
}

MascotLife *MascotShowcaseModel::life() const
{
    return m_life ? m_life.data() : MascotLife::shared();
}

void MascotShowcaseModel::setLife(MascotLife *life)
{
    if (life == m_life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void MascotShowcaseModel::setSettings(SettingsSuite *settings)
{
    m_settings = settings;
    follow();
}

void MascotShowcaseModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav)
        return;
    m_nav = nav;
    Q_EMIT lifeChanged();
}

void MascotShowcaseModel::setWriter(MascotJokeWriter *writer)
{
    m_writer = writer;
    m_stock = this->writer()->freshTotal();
    Q_EMIT writingChanged();
}

void MascotShowcaseModel::setScenarios(std::function<QList<Scenario>()> list)
{
    m_scenarios = std::move(list);
    update();
}

void MascotShowcaseModel::setPlayer(std::function<void(std::optional<QString>)> play, std::function<void()> stop)
{
    m_play = std::move(play);
    m_stop = std::move(stop);
}

SettingsSuite *MascotShowcaseModel::settings() const
{
    return m_settings ? m_settings.data() : SettingsSuite::standard();
}

MascotJokeWriter *MascotShowcaseModel::writer() const
{
    return m_writer ? m_writer.data() : MascotJokeWriter::shared();
}

void MascotShowcaseModel::follow()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_links << connect(life(), &MascotLife::demoChanged, this, &MascotShowcaseModel::update);
    m_links << connect(settings(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey))
            update();
        else if (key == bannerHiddenKey)
            Q_EMIT bannerHiddenChanged();
    });
    update();
    Q_EMIT bannerHiddenChanged();
}

MascotShowcaseModel::Inputs MascotShowcaseModel::inputs() const
{
    Inputs in;
    const QVariant style = settings()->value(QLatin1String(mascot::styleKey));
    in.shown = !style.isValid() || style.toString() != QLatin1String("none");
    in.demoRunning = life()->demoRunning();
    if (m_scenarios)
        in.scenarios = m_scenarios();
    else
        for (const DemoScenario &row : MascotLife::demoScenarios())
            in.scenarios << Scenario{row.key, row.titleText()};
    return in;
}

void MascotShowcaseModel::update()
{
    const Page next = page(inputs());
    const bool rowsMoved = next.rows.size() != m_page.rows.size()
                           || !std::equal(next.rows.begin(), next.rows.end(), m_page.rows.begin(),
                                          [](const Row &a, const Row &b) { return a.key == b.key && a.title == b.title; });
    m_page = next;
    Q_EMIT changed();
    if (rowsMoved)
        Q_EMIT rowsChanged();
}

QVariantList MascotShowcaseModel::rows() const
{
    QVariantList out;
    for (const Row &row : m_page.rows)
        out << QVariantMap{{"key", row.key}, {"title", row.title}, {"separator", row.separator}};
    return out;
}

bool MascotShowcaseModel::bannerHidden() const
{
    return settings()->boolValue(bannerHiddenKey).value_or(false);
}

void MascotShowcaseModel::setBannerHidden(bool hidden)
{
    if (hidden == bannerHidden())
        return;
    settings()->setValue(bannerHiddenKey, hidden);
}

void MascotShowcaseModel::start(std::optional<QString> key)
{
    if (!m_page.playEnabled || life()->demoRunning())
        return;
    // The main screen first: a scenario's first step may switch its desk page
    // at once, and that belongs to the screen the scenario plays on.
    if (m_nav && !MascotLife::demoRows(key.value_or(QString())).isEmpty())
        m_nav->showScreen(AppScreen::Kind::App);
    if (m_play)
        m_play(std::move(key));
    else
        life()->playDemo(key.value_or(QString()));
}

void MascotShowcaseModel::playAll()
{
    start(std::nullopt);
}

void MascotShowcaseModel::playJokes()
{
    start(MascotLife::jokesAllKey);
}

void MascotShowcaseModel::play(const QString &key)
{
    if (!m_page.rowsEnabled)
        return;
    start(key);
}

void MascotShowcaseModel::stop()
{
    if (!m_page.playEnabled)
        return;
    if (m_stop)
        m_stop();
    else
        life()->stopDemo();
}

void MascotShowcaseModel::compose()
{
    if (m_writing)
        return;
    m_writing = true;
    Q_EMIT writingChanged();
    QPointer<MascotShowcaseModel> self(this);
    writer()->refresh(true, [self] {
        if (!self)
            return;
        self->m_writing = false;
        self->m_stock = self->writer()->freshTotal();
        Q_EMIT self->writingChanged();
    });
}

void MascotShowcaseModel::appeared()
{
    m_stock = writer()->freshTotal();
    Q_EMIT writingChanged();
}

} // namespace dunmar
