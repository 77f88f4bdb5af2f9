#include "HelperKeySettings.h"

#include "desktop/HelperKeyChoices.h"
#include "desktop/HelperKeys.h"
#include "desktop/DesktopHelper.h"
#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dunmar {

namespace {

QVariantList chips(const QList<helperKeys::KeyChoice> &choices, int on)
{
    QVariantList out;
    for (const auto &choice : choices)
        out << QVariantMap {{QStringLiteral("code"), choice.code}, {QStringLiteral("label"), choice.label},
                            {QStringLiteral("on"), choice.code == on}};
    return out;
}

} // namespace

HelperKeySettings::HelperKeySettings(QObject *parent)
    : HelperKeySettings(DesktopHelper::shared(), SettingsSuite::standard(), parent)
{
}

HelperKeySettings::HelperKeySettings(DesktopHelper *helper, SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_helper(helper), m_settings(settings)
{
    m_key = helperKeys::callKey(m_settings);
    m_talkKey = helperKeys::talkKey(m_settings);
    m_trusted = m_helper && m_helper->trusted();
    // The trust is read again each time the program becomes active; nothing polls.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshTrust();
        });
}

DesktopHelper *HelperKeySettings::helper() const
{
    return m_helper;
}

QVariantList HelperKeySettings::callChips() const
{
    return chips(helperKeys::callChoices(), m_key);
}

QVariantList HelperKeySettings::talkChips() const
{
    return chips(helperKeys::shownTalkChoices(m_key), m_talkKey);
}

QString HelperKeySettings::trustLine() const
{
    return m_trusted ? uiText("Нажатия видны во всех приложениях") : uiText("Сейчас клавиша работает только в окне Дунмара");
}

QString HelperKeySettings::trustNote() const
{
    return m_trusted ? QString()
                     : uiText("Назначьте сочетание клавиш в настройках рабочего стола на команду dunmar --summon-helper");
}

QVariantList HelperKeySettings::desktopCommands() const
{
    if (m_trusted)
        return {};
    static const std::pair<const char *, const char *> rows[] = {
        {"Вызов помощника", "dunmar --summon-helper"},
        {"«Говорить» — нажатие", "dunmar --start-talking"},
        {"«Говорить» — отпускание", "dunmar --stop-talking"},
    };
    QVariantList out;
    for (const auto &[label, command] : rows) {
        const QString line = QString::fromLatin1(command);
        out << QVariantMap {{QStringLiteral("label"), uiText(label)},
                            {QStringLiteral("command"), line},
                            {QStringLiteral("copyLabel"), line == m_copied ? uiText("Скопировано") : uiText("Скопировать")}};
    }
    return out;
}

void HelperKeySettings::copyCommand(const QString &command)
{
    const auto rows = desktopCommands();
    const bool known = std::any_of(rows.begin(), rows.end(), [&command](const QVariant &row) {
        return row.toMap().value(QStringLiteral("command")).toString() == command;
    });
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!known || !app)
        return;
    QGuiApplication::clipboard()->setText(command);
    m_copied = command;
    Q_EMIT commandsChanged();
}

QString HelperKeySettings::introduction() const
{
    return uiText("Дважды нажмите клавишу вызова — помощник появится поверх окон. Держите клавишу «говорить» — он "
                  "слушает, отпустите — делает: «сделай заметку», «напомни завтра в 10», «какие у меня встречи».");
}

QVariantList HelperKeySettings::howTo() const
{
    static const std::pair<const char *, const char *> rows[] = {
        {"command", "Дважды нажмите клавишу вызова — помощник появится; ещё раз — спрячется"},
        {"mic.fill", "Держите клавишу «говорить» — слушает; отпустите — делает. Работает в любом приложении"},
        {"hand.tap", "Или мышкой: нажмите на помощника — слушает, ещё раз — договорили"},
        {"square.and.pencil", "✎ — написать ему, как в чат: Enter — отправить"},
        {"photo.on.rectangle", "Скриншоты сами попадают к нему на полку — тащите их в любое приложение"},
        {"record.circle", "Запись заметки или совещания — красный огонёк и время; закончить — нажать на помощника или "
                          "дважды клавишу"},
        {"arrow.up.and.down.and.arrow.left.and.right", "Перетащите куда удобно; «?» на панели — показать подсказки снова"},
    };
    QVariantList out;
    for (const auto &[icon, text] : rows)
        out << QVariantMap {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("text"), uiText(text)}};
    return out;
}

void HelperKeySettings::chooseKey(int code)
{
    m_key = code;
    if (m_settings)
        m_settings->setValue(QStringLiteral("helperKey"), code);
    if (m_helper)
        m_helper->applyKeys();
    m_talkKey = helperKeys::talkKey(m_settings);
    Q_EMIT keysChanged();
}

void HelperKeySettings::chooseTalkKey(int code)
{
    m_talkKey = code;
    if (m_settings)
        m_settings->setValue(QStringLiteral("helperTalkKey"), code);
    if (m_helper)
        m_helper->applyKeys();
    Q_EMIT keysChanged();
}

void HelperKeySettings::refreshTrust()
{
    const bool now = m_helper && m_helper->trusted();
    if (now == m_trusted)
        return;
    m_trusted = now;
    Q_EMIT trustedChanged();
    Q_EMIT commandsChanged();
}

void HelperKeySettings::showHints()
{
    // The hints start over whether or not they run.
    if (m_helper)
        m_helper->startLessons();
}

void HelperKeySettings::summonNow()
{
    if (m_helper)
        m_helper->listen(true);
}

} // namespace dunmar
