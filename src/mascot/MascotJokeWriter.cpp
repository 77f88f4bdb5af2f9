#include "mascot/MascotJokeWriter.h"

#include "cloud/DunmarCloud.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>

namespace dunmar {

// Least form until the writer's lists and its cloud lines join here: the
// first built-in line of each call.

MascotJokeWriter *MascotJokeWriter::shared()
{
    static MascotJokeWriter *writer = new MascotJokeWriter(nullptr, QCoreApplication::instance());
    return writer;
}

MascotJokeWriter::MascotJokeWriter(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

SettingsSuite *MascotJokeWriter::settings() const
{
    return m_settings ? m_settings : SettingsSuite::standard();
}

QStringList MascotJokeWriter::soloLines() { return {QStringLiteral("Я не ленюсь. Я экономлю заряд")}; }
QStringList MascotJokeWriter::nightSoloLines() { return {QStringLiteral("Даже дедлайны ночью спят")}; }
QStringList MascotJokeWriter::nightMessagesLines() { return {QStringLiteral("Все спят. И тебе пора")}; }
QStringList MascotJokeWriter::nightAssistantLines() { return {QStringLiteral("Спросишь утром? Я уже сонный…")}; }
QStringList MascotJokeWriter::nightBobLines() { return {QStringLiteral("Сводка на ночь: спать. Это всё")}; }
QStringList MascotJokeWriter::remarkEmptyLines() { return {QStringLiteral("Тут тихо. Даже слишком")}; }
QStringList MascotJokeWriter::remarkManyLines() { return {QStringLiteral("Все ждут тебя")}; }
QStringList MascotJokeWriter::unreadLines(int) { return {QStringLiteral("Тебе написали! Ответь")}; }
QList<MascotJokeWriter::Dialogue> MascotJokeWriter::friendsDialogues() { return {}; }
QList<MascotJokeWriter::Dialogue> MascotJokeWriter::bobDialogues() { return {}; }
QStringList MascotJokeWriter::afterHoursLines(const QString &time) { return {time}; }
QString MascotJokeWriter::listeningLine(bool, int) { return QStringLiteral("Слушаю!"); }

QString MascotJokeWriter::nextLine(Kind, const QStringList &builtIns) { return builtIns.value(0); }
MascotJokeWriter::Dialogue MascotJokeWriter::nextDialogue(Kind, const QList<Dialogue> &builtIns) { return builtIns.value(0); }
std::optional<QString> MascotJokeWriter::messagesRemark(int, int) { return std::nullopt; }
int MascotJokeWriter::pickIndex(const QString &, int) { return 0; }
void MascotJokeWriter::markSaid(const QStringList &) {}
QString MascotJokeWriter::normalized(const QString &text) { return text.toLower(); }
MascotJokeWriter::Dialogue MascotJokeWriter::parseDialogue(const QString &, Kind) { return {}; }
void MascotJokeWriter::setCloud(DunmarCloud *cloud) { m_cloud = cloud; }
void MascotJokeWriter::refresh(bool, std::function<void()> done)
{
    if (done)
        done();
}

} // namespace dunmar
