#include "voiceflow/InboxImport.h"

#include "platform/Log.h"
#include "voiceflow/CallPeerName.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace dunmar {

namespace {

QStringList inboxFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return n.startsWith(u'.'); }), names.end());
    return names;
}

} // namespace

bool hasInboxFile(const QString &folder)
{
    return !inboxFiles(folder).isEmpty();
}

QCoro::Task<> importFromInbox(VoiceFlow &flow, QString folder, bool analyse)
{
    const QStringList names = inboxFiles(folder);
    if (names.isEmpty() || (analyse && flow.isBusy()))
        co_return;
    const QDir inbox(folder);
    const QString name = names.front();
    const QString file = inbox.filePath(name);
    VoiceFlow::ImportOutcome outcome = VoiceFlow::ImportOutcome::Busy;
    {
        auto importing = analyse ? flow.importCall(file, callPeerName(file)) : flow.saveCall(file, callPeerName(file));
        outcome = co_await importing;
    }
    switch (outcome) {
    case VoiceFlow::ImportOutcome::Imported:
        QFile::remove(file);
        break;
    case VoiceFlow::ImportOutcome::Busy:
        break;
    case VoiceFlow::ImportOutcome::Unreadable: {
        const QString aside = inbox.filePath(u'.' + name + QStringLiteral(".unreadable"));
        QFile::remove(aside);
        QFile::rename(file, aside);
        platform::log(QStringLiteral("входящие: запись не открылась, отложена"));
        break;
    }
    }
}

} // namespace dunmar
