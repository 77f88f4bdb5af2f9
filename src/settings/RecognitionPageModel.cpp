#include "settings/RecognitionPageModel.h"

#include "kit/UiText.h"
#include "platform/SettingsSuite.h"
#include "settings/PreferenceWatch.h"

namespace dunmar {

namespace {
// The preferences' engine: 0 on this computer, 1 on the user's server.
constexpr int kServer = 1;
} // namespace

RecognitionPageModel::RecognitionPageModel(QObject *parent) : RecognitionPageModel(SettingsSuite::standard(), parent) {}

RecognitionPageModel::RecognitionPageModel(SettingsSuite *suite, QObject *parent)
    : QObject(parent), m_suite(suite),
      m_prefs(new PreferenceWatch({QStringLiteral("engine"), QStringLiteral("serverURL"), QStringLiteral("removeFillers")},
                                  [this] { Q_EMIT changed(); }, this))
{
    if (suite)
        connect(suite, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (key == QLatin1String(kCallAutoAnalyzeKey))
                Q_EMIT changed();
        });
}

QObject *RecognitionPageModel::settings() const
{
    return m_prefs->object();
}

void RecognitionPageModel::setSettings(QObject *settings)
{
    if (settings == m_prefs->object())
        return;
    m_prefs->setObject(settings);
    Q_EMIT settingsChanged();
    Q_EMIT changed();
}

QString RecognitionPageModel::engineRaw() const
{
    return m_prefs->read("engine").toInt() == kServer ? QStringLiteral("server") : QStringLiteral("local");
}

QString RecognitionPageModel::engineTitle(const QString &raw)
{
    return raw == QLatin1String("server") ? uiText("Свой сервер") : uiText("На этом компьютере");
}

QVariantList RecognitionPageModel::engines() const
{
    const QString chosen = engineRaw();
    QVariantList out;
    for (const QString &raw : {QStringLiteral("local"), QStringLiteral("server")})
        out << QVariantMap{{"raw", raw}, {"title", engineTitle(raw)}, {"chosen", raw == chosen}};
    return out;
}

bool RecognitionPageModel::serverShown() const
{
    return engineRaw() == QLatin1String("server");
}

QString RecognitionPageModel::serverURL() const
{
    return m_prefs->read("serverURL").toString();
}

QString RecognitionPageModel::serverPlaceholder()
{
    return QStringLiteral("https://asr.example.ru/asr");
}

bool RecognitionPageModel::removeFillers() const
{
    const QVariant v = m_prefs->read("removeFillers");
    return v.isValid() ? v.toBool() : true;
}

bool RecognitionPageModel::callAutoAnalyze() const
{
    return m_suite && m_suite->boolValue(QLatin1String(kCallAutoAnalyzeKey)).value_or(false);
}

QStringList RecognitionPageModel::fillers() const
{
    return m_prefs->read("fillers").toStringList();
}

void RecognitionPageModel::setEngine(const QString &raw)
{
    if (raw != QLatin1String("local") && raw != QLatin1String("server"))
        return;
    m_prefs->write("engine", raw == QLatin1String("server") ? kServer : 0);
}

void RecognitionPageModel::setServerURL(const QString &text)
{
    m_prefs->write("serverURL", text);
}

void RecognitionPageModel::setRemoveFillers(bool on)
{
    m_prefs->write("removeFillers", on);
}

void RecognitionPageModel::setCallAutoAnalyze(bool on)
{
    if (m_suite)
        m_suite->setValue(QLatin1String(kCallAutoAnalyzeKey), on);
}

} // namespace dunmar
