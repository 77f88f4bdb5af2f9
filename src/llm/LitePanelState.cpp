#include "llm/LitePanelState.h"

#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "llm/LocalModel.h"
#include "platform/SettingsSuite.h"

#include <cmath>

namespace dunmar {

namespace lite {

qint64 downloadBytes(LiteVariant variant)
{
    switch (variant) {
    case LiteVariant::Yandex: return 4650000000;
    case LiteVariant::Compact: return 1000000000;
    case LiteVariant::Qwen8: return 4620000000;
    case LiteVariant::Qwen14: return 8320000000;
    case LiteVariant::Qwen30: return 17190000000;
    }
    return 0;
}

int percent(double fraction)
{
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
}

QString statusText(const LocalModel &lite)
{
    switch (lite.state().kind) {
    case LiteState::Kind::Downloading:
        return uiText("Скачивается · ") + QString::number(percent(lite.state().fraction)) + QLatin1Char('%');
    case LiteState::Kind::Failed:
        return uiText("Не скачалась — нажмите");
    default:
        break;
    }
    if (lite.isDownloaded())
        return title(lite.variant()) + uiText(" · на компьютере");
    return uiText("Модель на компьютере · бесплатно");
}

} // namespace lite

LitePanelState::LitePanelState(LocalModel *lite, Inputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
    setLite(lite);
}

LitePanelState::LitePanelState(QObject *parent) : QObject(parent)
{
    m_inputs.english = appLanguageIsEnglish;
}

void LitePanelState::setLite(LocalModel *lite)
{
    if (lite == m_lite)
        return;
    for (const auto &c : std::as_const(m_liteWatch))
        disconnect(c);
    m_liteWatch.clear();
    m_lite = lite;
    if (lite)
        for (auto signal : {&LocalModel::stateChanged, &LocalModel::variantChanged, &LocalModel::changed})
            m_liteWatch << connect(lite, signal, this, &LitePanelState::changed);
    Q_EMIT changed();
}

void LitePanelState::setNavigation(Navigation *nav)
{
    if (nav != m_nav) {
        m_nav = nav;
        Q_EMIT changed();
    }
}

void LitePanelState::setCompact(bool compact)
{
    if (compact != m_compact) {
        m_compact = compact;
        Q_EMIT changed();
    }
}

void LitePanelState::setUnmetered(bool unmetered)
{
    if (unmetered != m_unmetered) {
        m_unmetered = unmetered;
        Q_EMIT changed();
    }
}

QString LitePanelState::description() const
{
    if (m_compact)
        return {};
    return uiText("Модель, которая думает прямо на компьютере: задачи из заметок, план совещания, ответы на вопросы — "
                  "без интернета и без оплаты за запросы. Текст никуда не уходит.");
}

QList<LitePanelState::Row> LitePanelState::rowList() const
{
    QList<Row> rows;
    if (!m_lite)
        return rows;
    const double mem = memory();
    for (LiteVariant v : lite::offered(english())) {
        Row row{v, lite::title(v), lite::sizeText(v), {}, lite::fits(v, mem), v == m_lite->variant(),
                lite::isDownloaded(v, *m_lite->settings()), 1.0};
        if (row.fits) {
            row.secondLine = lite::subtitle(v);
        } else {
            row.secondLine = uiText("Не поместится в память этого компьютера") + QStringLiteral(" (")
                + QString::number(std::lround(mem)) + uiText(" ГБ)");
            row.opacity = 0.6;
        }
        rows.append(row);
    }
    return rows;
}

QVariantList LitePanelState::rows() const
{
    QVariantList list;
    for (const Row &row : rowList())
        list.append(QVariantMap{{"raw", lite::rawValue(row.variant)},
                                {"title", row.title},
                                {"size", row.size},
                                {"secondLine", row.secondLine},
                                {"fits", row.fits},
                                {"selected", row.selected},
                                {"downloaded", row.downloaded},
                                {"opacity", row.opacity}});
    return list;
}

LitePanelState::Area LitePanelState::area() const
{
    if (!m_lite)
        return Area::Nothing;
    switch (m_lite->state().kind) {
    case LiteState::Kind::Downloading:
        return Area::Download;
    case LiteState::Kind::Failed:
        return Area::Failure;
    default:
        break;
    }
    if (m_lite->isDownloaded())
        return Area::Ready;
    return lite::fits(m_lite->variant(), memory()) ? Area::Offer : Area::Nothing;
}

double LitePanelState::fraction() const
{
    return m_lite && m_lite->state().kind == LiteState::Kind::Downloading ? m_lite->state().fraction : 0;
}

QString LitePanelState::headline() const
{
    if (!m_lite)
        return {};
    const QString title = lite::title(m_lite->variant());
    return m_unmetered ? uiText("Скачивается ") + title : title + uiText(" скачается по Wi‑Fi");
}

QString LitePanelState::percentText() const
{
    return QString::number(lite::percent(fraction())) + QLatin1Char('%');
}

QString LitePanelState::detail() const
{
    if (!m_lite)
        return {};
    const LiteVariant v = m_lite->variant();
    const auto bytes = qint64(std::floor(std::clamp(fraction(), 0.0, 1.0) * double(lite::downloadBytes(v))));
    return lite::gigabytes(bytes, english()) + uiText(" из ") + lite::sizeText(v)
        + uiText(" · только по Wi‑Fi · можно свернуть Дунмар — докачается в фоне");
}

QString LitePanelState::failureText() const
{
    return m_lite && m_lite->state().kind == LiteState::Kind::Failed ? m_lite->state().text : QString();
}

QString LitePanelState::readyLabel() const
{
    if (m_lite && m_lite->state().kind == LiteState::Kind::Ready)
        return uiText("Готова и загружена в память");
    return uiText("Скачана · работает без интернета");
}

QString LitePanelState::deleteCaption() const
{
    if (m_compact || !m_lite)
        return {};
    return uiText("Удалить модель · освободит ") + lite::sizeText(m_lite->variant());
}

QString LitePanelState::offerCaption() const
{
    return m_lite ? uiText("Скачать · ") + lite::sizeText(m_lite->variant()) : QString();
}

QString LitePanelState::offerNote() const
{
    const qint64 free = m_inputs.freeSpace ? m_inputs.freeSpace() : 0;
    return uiText("Большой файл: качаем по Wi‑Fi и в фоне, Дунмар можно закрыть. Свободно ")
        + lite::gigabytes(free, english()) + QLatin1Char('.');
}

bool LitePanelState::pillShown() const
{
    return m_lite && m_lite->state().kind == LiteState::Kind::Downloading;
}

QString LitePanelState::pillHeadline() const
{
    return m_unmetered ? uiText("Дунмар Лайт скачивается") : uiText("Дунмар Лайт скачается по Wi‑Fi");
}

void LitePanelState::chooseVariant(const QString &raw)
{
    const auto variant = lite::fromRaw(raw);
    if (!m_lite || !variant || !lite::fits(*variant, memory()) || *variant == m_lite->variant())
        return;
    if (m_lite->state().kind == LiteState::Kind::Downloading)
        m_lite->stopDownload();
    m_lite->setVariant(*variant);
}

void LitePanelState::startDownload()
{
    if (m_lite)
        m_lite->download();
}

void LitePanelState::stopDownload()
{
    if (m_lite)
        m_lite->stopDownload();
}

void LitePanelState::openPanel()
{
    if (!m_nav)
        return;
    m_nav->setOpenLite(true);
    m_nav->setScreen(AppScreen::of(AppScreen::Kind::Settings));
}

void LitePanelState::removeVariant()
{
    if (m_lite)
        m_lite->remove(m_lite->variant());
}

} // namespace dunmar
