#include "people/NickEditorModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "people/NickRules.h"
#include "platform/Timer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#ifndef DUNMAR_WEB_HOST
#define DUNMAR_WEB_HOST "dunmar.app"
#endif

namespace dunmar {

NickEditorModel::NickEditorModel(QObject *parent)
    : QObject(parent)
    , m_pause(new Timer(this))
{
    m_pause->setSingleShot(true);
    m_pause->setInterval(checkDelayMs);
    connect(m_pause, &Timer::timeout, this, &NickEditorModel::runCheck);
}

DunmarCloud *NickEditorModel::cloud() const
{
    return m_cloud;
}

void NickEditorModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, nullptr, this, nullptr);
    m_cloud = cloud;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &NickEditorModel::changed);
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountChanged, this, &NickEditorModel::changed);
    restartCheck();
    Q_EMIT changed();
}

Navigation *NickEditorModel::nav() const
{
    return m_nav;
}

void NickEditorModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

QString NickEditorModel::currentNick() const
{
    return m_cloud ? m_cloud->nick() : QString();
}

bool NickEditorModel::available() const
{
    return m_cloud && m_cloud->account() && nicksAvailable(m_cloud->serverFeatures());
}

QString NickEditorModel::normalizedNick() const
{
    return normalizeNick(m_text);
}

std::optional<QString> NickEditorModel::nickProblem() const
{
    if (normalizedNick().isEmpty())
        return std::nullopt;
    return validateNick(m_text);
}

void NickEditorModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    const QString before = normalizedNick();
    m_text = text;
    if (normalizedNick() != before)
        restartCheck();
    Q_EMIT changed();
}

bool NickEditorModel::isFree() const
{
    return m_verdict && m_verdict->nick == normalizedNick() && m_verdict->ok;
}

bool NickEditorModel::isTaken() const
{
    return m_verdict && m_verdict->nick == normalizedNick() && !m_verdict->ok;
}

bool NickEditorModel::canSave() const
{
    const QString n = normalizedNick();
    return !n.isEmpty() && !nickProblem() && n != currentNick() && !isTaken() && !m_checking;
}

QString NickEditorModel::statusKind() const
{
    if (m_error)
        return QStringLiteral("error");
    if (normalizedNick().isEmpty())
        return QStringLiteral("rule");
    if (nickProblem())
        return QStringLiteral("problem");
    if (normalizedNick() == currentNick())
        return QStringLiteral("own");
    if (m_checking)
        return QStringLiteral("checking");
    if (isFree())
        return QStringLiteral("free");
    if (isTaken())
        return QStringLiteral("taken");
    return {};
}

QString NickEditorModel::statusText() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("error"))
        return *m_error;
    if (kind == QLatin1String("rule"))
        return uiText("Латиница, цифры, _ и . — от 3 до 24 знаков. По нику вас найдут, телефон и почту никто не видит.");
    if (kind == QLatin1String("problem"))
        return *nickProblem();
    if (kind == QLatin1String("own"))
        return uiText("Это ваш ник");
    if (kind == QLatin1String("checking"))
        return uiText("Проверяю…");
    if (kind == QLatin1String("free"))
        return uiText("Свободен");
    if (kind == QLatin1String("taken"))
        return m_verdict->reason.value_or(uiText("Этот ник занят"));
    return {};
}

QString NickEditorModel::nickLink(const QString &nick)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(DUNMAR_WEB_HOST));
    // The nickname as one path segment: "/" and "?" inside it stay encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(nick));
    url.setPath(QStringLiteral("/u/") + segment, QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}

QString NickEditorModel::shareText() const
{
    const QString nick = currentNick();
    if (nick.isEmpty())
        return {};
    return uiText("Я в Дунмаре: @") + nick + uiText(". Найди меня по нику или открой ссылку: ") + nickLink(nick);
}

void NickEditorModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    restartCheck();
}

// A new run of the availability check: the one before it is cancelled.
void NickEditorModel::restartCheck()
{
    ++m_run;
    m_pause->stop();
    if (!m_shown || !editMode())
        return;
    m_error.reset();
    const QString n = normalizedNick();
    if (n.isEmpty() || validateNick(m_text) || n == currentNick()) {
        m_checking = false;
        return;
    }
    m_checking = true;
    m_pause->start();
}

void NickEditorModel::runCheck()
{
    if (!m_cloud) {
        m_checking = false;
        Q_EMIT changed();
        return;
    }
    [](QPointer<NickEditorModel> self, quint64 run, QString nick) -> QCoro::Task<> {
        QPointer<DunmarCloud> cloud = self->m_cloud;
        const auto answer = co_await cloud->checkNick(nick);
        if (!self || self->m_run != run)
            co_return; // the text changed: the newer run owns the state
        if (answer)
            self->m_verdict = Verdict{nick, answer->free, answer->error};
        self->m_checking = false;
        Q_EMIT self->changed();
    }(this, m_run, normalizedNick());
}

void NickEditorModel::save()
{
    const QString n = normalizedNick();
    if (validateNick(m_text) || n == currentNick())
        return;
    [](QPointer<NickEditorModel> self, QString nick) -> QCoro::Task<> {
        if (self)
            co_await self->apply(nick);
    }(this, n);
}

void NickEditorModel::removeNick()
{
    [](QPointer<NickEditorModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->apply(QString());
    }(this);
}

QCoro::Task<> NickEditorModel::apply(QString nick)
{
    QPointer<NickEditorModel> self = this;
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const auto result = co_await cloud->setNick(nick);
    if (!self)
        co_return;
    if (result.first) {
        const QString saved = *result.first;
        notice(QStringLiteral("at"), saved.isEmpty() ? uiText("Ник убран") : uiText("Ник сохранён: @") + saved);
        m_error.reset();
        m_editing = false;
    } else {
        m_error = result.second.value_or(uiText("Нет связи с облаком"));
    }
    m_saving = false;
    Q_EMIT changed();
}

void NickEditorModel::copyNick()
{
    if (currentNick().isEmpty())
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QStringLiteral("@") + currentNick());
    notice(QStringLiteral("doc.on.doc.fill"), uiText("Ник скопирован"));
}

void NickEditorModel::beginEdit()
{
    m_text = currentNick();
    m_editing = true;
    restartCheck();
    Q_EMIT changed();
}

void NickEditorModel::cancelEdit()
{
    m_error.reset();
    m_editing = false;
    restartCheck();
    Q_EMIT changed();
}

void NickEditorModel::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

} // namespace dunmar
