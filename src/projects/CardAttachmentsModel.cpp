#include "projects/CardAttachmentsModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "meetings/ClipPlayer.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "platform/Retarget.h"
#include "projects/AttachmentPreview.h"
#include "projects/BoardSync.h"
#include "projects/CardDrafts.h"
#include "projects/ProjectStore.h"
#include "projects/VoiceMemo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace dunmar {

using namespace Qt::StringLiterals;

CardAttachmentsModel::CardAttachmentsModel(QObject *parent)
    : QObject(parent), m_recorder(new VoiceMemo(this)), m_preview(new AttachmentPreview(this))
{
    setClip(&ClipPlayer::shared());
    connect(&CardDrafts::shared(), &CardDrafts::sendDrafts, this, &CardAttachmentsModel::sendDrafts);
    connect(m_recorder, &VoiceMemo::endedByItself, this,
            [this](const std::optional<Project::Attachment> &memo, const QString &reason) {
                if (memo) {
                    m_draft = memo;
                    Q_EMIT draftChanged();
                }
                notice(u"mic.slash"_s, uiText("Запись прервалась: %1").arg(reason));
            });
}

CardAttachmentsModel::~CardAttachmentsModel()
{
    discardPending();
}

void CardAttachmentsModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void CardAttachmentsModel::setStore(ProjectStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &CardAttachmentsModel::rowsChanged);
    Q_EMIT appChanged();
    Q_EMIT rowsChanged();
}

BoardSync *CardAttachmentsModel::sync() const
{
    return m_sync;
}

void CardAttachmentsModel::setSync(BoardSync *sync)
{
    m_sync = sync;
    Q_EMIT appChanged();
}

void CardAttachmentsModel::setClip(ClipPlayer *clip)
{
    if (!retarget(this, m_clip, clip))
        return;
    if (!m_clip)
        return;
    connect(m_clip, &ClipPlayer::playingChanged, this, [this] {
        Q_EMIT rowsChanged();
        Q_EMIT draftChanged();
    });
    // A memo is decoded before it plays; one that does not decode says so.
    connect(m_clip, &ClipPlayer::failed, this, [this](const QUuid &clip) {
        if ((m_draft && m_draft->id == clip) || attachment(clip))
            notice(u"exclamationmark.triangle"_s, uiText("Голосовое не играет — файл повреждён"));
    });
}

QString CardAttachmentsModel::projectId() const { return m_projectId.isNull() ? QString() : json::fromUuid(m_projectId); }
QString CardAttachmentsModel::cardId() const { return m_cardId.isNull() ? QString() : json::fromUuid(m_cardId); }

void CardAttachmentsModel::setProjectId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_projectId)
        return;
    m_projectId = uuid;
    Q_EMIT appChanged();
    Q_EMIT rowsChanged();
}

void CardAttachmentsModel::setCardId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_cardId)
        return;
    m_cardId = uuid;
    Q_EMIT appChanged();
    Q_EMIT rowsChanged();
}

void CardAttachmentsModel::setVoiceBusy(bool busy)
{
    if (m_voiceBusy == busy)
        return;
    m_voiceBusy = busy;
    Q_EMIT appChanged();
}

QUrl CardAttachmentsModel::pickFolder() const
{
    return QUrl::fromLocalFile(QDir::homePath());
}

const Project::Card *CardAttachmentsModel::card() const
{
    const Project *p = m_store ? m_store->find(m_projectId) : nullptr;
    if (!p)
        return nullptr;
    const int k = p->indexOfCard(m_cardId);
    return k < 0 ? nullptr : &p->cards[k];
}

const Project::Attachment *CardAttachmentsModel::attachment(const QUuid &id) const
{
    const Project::Card *c = card();
    if (!c || !c->attachments)
        return nullptr;
    for (const Project::Attachment &a : *c->attachments)
        if (a.id == id)
            return &a;
    return nullptr;
}

bool CardAttachmentsModel::playing(const QUuid &id) const
{
    return m_clip && m_clip->playing() == id;
}

void CardAttachmentsModel::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

QString CardAttachmentsModel::attachmentSymbol(const Project::Attachment &a, bool playing)
{
    if (a.kind == Project::Attachment::Kind::Voice)
        return playing ? u"stop.fill"_s : u"play.fill"_s;
    // The last extension alone decides ("archive.tar.gz" is "gz").
    const QString ext = QFileInfo(a.name).suffix().toLower();
    static const std::pair<QStringList, QString> kinds[] = {
        {{u"pdf"_s}, u"doc.richtext"_s},
        {{u"png"_s, u"jpg"_s, u"jpeg"_s, u"heic"_s, u"gif"_s}, u"photo"_s},
        {{u"mov"_s, u"mp4"_s}, u"film"_s},
        {{u"xls"_s, u"xlsx"_s, u"csv"_s, u"numbers"_s}, u"tablecells"_s},
        {{u"doc"_s, u"docx"_s, u"pages"_s, u"txt"_s, u"rtf"_s}, u"doc.text"_s},
        {{u"zip"_s}, u"doc.zipper"_s},
    };
    for (const auto &[extensions, symbol] : kinds)
        if (extensions.contains(ext))
            return symbol;
    return u"doc"_s;
}

QString CardAttachmentsModel::details(const Project::Attachment &a)
{
    const QString created = dayTimeFormatter().format(a.createdAt);
    return a.duration ? durationText(*a.duration) + u" · "_s + created : created;
}

QVariantList CardAttachmentsModel::rows() const
{
    QVariantList out;
    const Project::Card *c = card();
    if (!c || !c->attachments)
        return out;
    for (const Project::Attachment &a : *c->attachments) {
        const bool on = playing(a.id);
        out << QVariantMap{{u"id"_s, json::fromUuid(a.id)},
                           {u"voice"_s, a.kind == Project::Attachment::Kind::Voice},
                           {u"name"_s, a.name},
                           {u"symbol"_s, attachmentSymbol(a, on)},
                           {u"detail"_s, details(a)},
                           {u"cloud"_s, a.remoteKey.has_value()},
                           {u"playing"_s, on}};
    }
    return out;
}

bool CardAttachmentsModel::draftPlaying() const
{
    return m_draft && playing(m_draft->id);
}

QString CardAttachmentsModel::draftDetail() const
{
    if (!m_draft)
        return {};
    return durationText(m_draft->duration.value_or(0)) + uiText(" · прослушайте и отправьте");
}

void CardAttachmentsModel::toggleRecording()
{
    if (m_recorder->recording()) {
        m_draft = m_recorder->stop();
        Q_EMIT draftChanged();
        return;
    }
    if (m_draft || !m_store || !card())
        return;
    if (m_voiceBusy) {
        notice(u"mic.slash"_s, uiText("Сейчас идёт запись — голосовое после неё"));
        return;
    }
    m_recorder->start(m_store->attachmentsFolder());
}

void CardAttachmentsModel::attach(const Project::Attachment &a)
{
    if (m_store)
        m_store->addAttachment(a, m_cardId, m_projectId);
}

void CardAttachmentsModel::discard(const Project::Attachment &a)
{
    if (m_store) {
        const QString path = m_store->localFile(a);
        if (!path.isEmpty())
            QFile::remove(path);
    }
    if (m_draft && m_draft->id == a.id) {
        m_draft.reset();
        Q_EMIT draftChanged();
    }
}

void CardAttachmentsModel::stopIfPlaying(const QUuid &id)
{
    if (playing(id))
        m_clip->stop();
}

void CardAttachmentsModel::importFiles(const QList<QUrl> &files)
{
    if (!card() || files.isEmpty())
        return;
    QList<std::pair<QString, Project::Attachment>> picked;
    for (const QUrl &file : files) {
        if (!file.isLocalFile())
            continue;
        const QString source = file.toLocalFile();
        Project::Attachment a;
        a.id = QUuid::createUuid();
        a.kind = Project::Attachment::Kind::File;
        a.name = QFileInfo(source).fileName();
        a.file = attachmentFileName(a.id, a.name);
        a.createdAt = Clock::instance().now();
        picked << std::pair(source, a);
    }
    if (picked.isEmpty())
        return;
    const QString folder = m_store->attachmentsFolder();
    ++m_copying;
    Q_EMIT copyingChanged();
    // Large files are copied off the main thread, one after the other, so
    // they join the card in the order they were picked, each as it lands.
    QPointer<CardAttachmentsModel> self(this);
    QPointer<ProjectStore> store = m_store;
    QPointer<Navigation> nav = m_nav;
    const QUuid projectId = m_projectId, cardId = m_cardId;
    QThreadPool::globalInstance()->start([=] {
        for (qsizetype k = 0; k < picked.size(); ++k) {
            const auto &[source, a] = picked[k];
            const QString target = QDir(folder).filePath(a.file);
            const QString part = target + u".part"_s;
            QFile::remove(part);
            QFile in(source);
            QString error;
            if (!QFileInfo(source).isFile())
                error = uiText("это не файл");
            else if (!in.copy(part))
                error = in.errorString();
            else if (!QFile::rename(part, target))
                error = uiText("не удалось сохранить копию");
            if (!error.isEmpty())
                QFile::remove(part);
            const bool last = k == picked.size() - 1;
            const Project::Attachment copied = a;
            QMetaObject::invokeMethod(qApp, [=] {
                if (last && self) {
                    --self->m_copying;
                    Q_EMIT self->copyingChanged();
                }
                if (!error.isEmpty()) {
                    platform::log(u"проекты: файл не скопирован во вложения"_s);
                    if (nav)
                        nav->showNotice(u"exclamationmark.triangle"_s, uiText("Файл не приложился: ") + error);
                    return;
                }
                if (store)
                    store->addAttachment(copied, cardId, projectId);
            }, Qt::QueuedConnection);
        }
    });
}

void CardAttachmentsModel::openAttachment(const QString &attachmentId)
{
    const Project::Attachment *found = attachment(json::toUuid(attachmentId));
    if (!found || !m_store)
        return;
    const Project::Attachment a = *found;
    QPointer<CardAttachmentsModel> self(this);
    const auto open = [self, a](const QString &path) {
        if (!self)
            return;
        if (a.kind == Project::Attachment::Kind::Voice) {
            if (self->m_clip && !self->m_clip->play(a.id, path, 0))
                self->notice(u"exclamationmark.triangle"_s, uiText("Голосовое не играет — файл повреждён"));
            return;
        }
        if (!self->m_preview->show(path, a.name))
            ProcessRunner::shared()->run(u"xdg-open"_s, {path}, [](int) {});
    };
    const QString path = m_store->localFile(a);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        open(path);
        return;
    }
    if (!m_sync || path.isEmpty()) {
        notice(u"exclamationmark.triangle"_s, uiText("Файл не скачался — проверьте интернет"));
        return;
    }
    QCoro::connect(m_sync->attachmentFile(a), this, [self, open](const std::optional<QString> &file) {
        if (!self)
            return;
        if (!file) {
            self->notice(u"exclamationmark.triangle"_s, uiText("Файл не скачался — проверьте интернет"));
            return;
        }
        Q_EMIT self->rowsChanged();
        open(*file);
    });
}

void CardAttachmentsModel::removeAttachment(const QString &attachmentId)
{
    const Project::Attachment *a = attachment(json::toUuid(attachmentId));
    if (!a)
        return;
    stopIfPlaying(a->id);
    m_store->removeAttachment(Project::Attachment(*a), m_cardId, m_projectId);
}

void CardAttachmentsModel::shareAttachment(const QString &attachmentId)
{
    const Project::Attachment *a = attachment(json::toUuid(attachmentId));
    if (!a)
        return;
    const QString path = m_store->localFile(*a);
    if (path.isEmpty())
        return;
    // Not fetched yet: the sheet gets the local path all the same and offers
    // what it can for a file that is not there.
    m_shareItems = {QUrl::fromLocalFile(path)};
    m_shareSubject = a->name;
    Q_EMIT shareChanged();
}

void CardAttachmentsModel::shareFinished()
{
    if (m_shareItems.isEmpty())
        return;
    m_shareItems.clear();
    m_shareSubject.clear();
    Q_EMIT shareChanged();
}

void CardAttachmentsModel::playDraft()
{
    if (!m_draft || !m_store || !m_clip)
        return;
    const QString path = m_store->localFile(*m_draft);
    if (path.isEmpty() || !m_clip->play(m_draft->id, path, 0))
        notice(u"exclamationmark.triangle"_s, uiText("Голосовое не играет — файл повреждён"));
}

void CardAttachmentsModel::deleteDraft()
{
    if (!m_draft)
        return;
    stopIfPlaying(m_draft->id);
    discard(*m_draft);
}

void CardAttachmentsModel::sendDraft()
{
    if (!m_draft)
        return;
    stopIfPlaying(m_draft->id);
    const Project::Attachment memo = *m_draft;
    m_draft.reset();
    attach(memo);
    Q_EMIT draftChanged();
}

void CardAttachmentsModel::sendDrafts(const QVariant &object)
{
    const QUuid id = object.typeId() == QMetaType::QUuid ? object.toUuid() : json::toUuid(object.toString());
    if (id.isNull() || id != m_cardId)
        return;
    if (m_recorder->recording())
        if (std::optional<Project::Attachment> memo = m_recorder->stop())
            m_draft = memo;
    if (!m_draft)
        return;
    if (m_clip)
        m_clip->stop();
    const Project::Attachment memo = *m_draft;
    m_draft.reset();
    attach(memo);
    Q_EMIT draftChanged();
}

void CardAttachmentsModel::discardPending()
{
    if (m_recorder->recording())
        if (const std::optional<Project::Attachment> memo = m_recorder->stop())
            discard(*memo);
    if (m_draft) {
        stopIfPlaying(m_draft->id);
        discard(*m_draft);
    }
    // Only this card's memo stops: another screen's clip plays on.
    const Project::Card *c = card();
    if (m_clip && m_clip->playing() && c && c->attachments)
        for (const Project::Attachment &a : *c->attachments)
            stopIfPlaying(a.id);
    m_preview->close();
}

} // namespace dunmar
