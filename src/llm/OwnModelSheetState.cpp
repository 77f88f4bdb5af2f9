#include "llm/OwnModelSheetState.h"

#include "kit/UiText.h"
#include "llm/OwnModel.h"
#include "platform/SettingsSuite.h"

#include <qcorotask.h>
#include "platform/Retarget.h"

namespace dunmar {

namespace {
const QString preferredKey = QStringLiteral("ownPreferred");
} // namespace

OwnModelSheetState::OwnModelSheetState(QObject *parent) : OwnModelSheetState(nullptr, nullptr, parent) {}

OwnModelSheetState::OwnModelSheetState(OwnModel *own, SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_settings(settings ? settings : SettingsSuite::standard())
{
    setOwn(own);
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == preferredKey)
            Q_EMIT preferredChanged();
    });
}

void OwnModelSheetState::setOwn(OwnModel *own)
{
    if (!retarget(this, m_own, own))
        return;
    if (own) {
        connect(own, &OwnModel::providerChanged, this, &OwnModelSheetState::viewChanged);
        connect(own, &OwnModel::hasKeyChanged, this, &OwnModelSheetState::viewChanged);
    }
    Q_EMIT ownChanged();
    Q_EMIT viewChanged();
}

void OwnModelSheetState::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    Q_EMIT viewChanged();
}

bool OwnModelSheetState::preferred() const
{
    return m_settings->boolValue(preferredKey).value_or(false);
}

void OwnModelSheetState::setPreferred(bool on)
{
    if (preferred() == on && m_settings->contains(preferredKey))
        return;
    m_settings->setValue(preferredKey, on);
}

QStringList OwnModelSheetState::providerTitles() const
{
    QStringList titles;
    for (OwnModel::Provider p : OwnModel::providers())
        titles << OwnModel::title(p);
    return titles;
}

int OwnModelSheetState::providerIndex() const
{
    return m_own ? int(OwnModel::providers().indexOf(m_own->provider())) : -1;
}

QString OwnModelSheetState::help() const
{
    return m_own ? OwnModel::help(m_own->provider()) : QString();
}

QString OwnModelSheetState::keyPrompt() const
{
    return m_own && m_own->hasKey() ? uiText("Ключ сохранён — введите новый, чтобы заменить") : uiText("Ключ API");
}

bool OwnModelSheetState::showFolder() const
{
    return m_own && m_own->provider() == OwnModel::Provider::Yandex;
}

bool OwnModelSheetState::showAddress() const
{
    return m_own && m_own->provider() == OwnModel::Provider::Compatible;
}

bool OwnModelSheetState::showRemoveKey() const
{
    return m_own && m_own->hasKey();
}

bool OwnModelSheetState::canSave() const
{
    return m_own && !m_checking && (!m_key.isEmpty() || m_own->hasKey());
}

QString OwnModelSheetState::saveCaption() const
{
    return m_checking ? uiText("Проверяю…") : uiText("Сохранить и проверить");
}

QString OwnModelSheetState::resultText() const
{
    if (!m_result)
        return {};
    return resultOk() ? uiText("Модель отвечает — Дунмар будет думать ею") : *m_result;
}

void OwnModelSheetState::setResult(std::optional<QString> result)
{
    if (m_result == result)
        return;
    m_result = std::move(result);
    Q_EMIT resultChanged();
}

void OwnModelSheetState::setChecking(bool on)
{
    if (m_checking == on)
        return;
    m_checking = on;
    Q_EMIT checkingChanged();
    Q_EMIT viewChanged();
}

void OwnModelSheetState::chooseProvider(int index)
{
    const auto providers = OwnModel::providers();
    if (!m_own || index < 0 || index >= providers.size())
        return;
    const OwnModel::Provider provider = providers[index];
    m_own->setProvider(provider);
    m_own->save();
    m_own->setModelName(OwnModel::defaultModelName(provider)); // saves too
    setKey(QString());
    setResult(std::nullopt);
}

void OwnModelSheetState::saveAndCheck()
{
    if (!canSave())
        return;
    if (!m_key.isEmpty()) {
        m_own->saveKey(m_key);
        setKey(QString());
    }
    setChecking(true);
    setResult(std::nullopt);
    [](QPointer<OwnModelSheetState> self, QPointer<OwnModel> own) -> QCoro::Task<> {
        std::optional<QString> failure = uiText("Модель не ответила");
        if (own)
            failure = co_await own->testConnection();
        if (!self)
            co_return;
        self->setResult(failure.value_or(QStringLiteral("ok")));
        self->setChecking(false);
        Q_EMIT self->checked(!failure);
    }(this, m_own);
}

void OwnModelSheetState::removeKey()
{
    if (!m_own)
        return;
    m_own->removeKey();
    setResult(std::nullopt);
}

} // namespace dunmar
