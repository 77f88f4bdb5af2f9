#pragma once

#include "kit/Navigation.h"
#include "projects/Project.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class AttachmentPreview;
class BoardSync;
class ClipPlayer;
class ProjectStore;
class VoiceMemo;

// The card's voice memos and files. A new memo waits as the draft, to be
// listened to, until it is sent here or by the editor's send; a draft or a
// take sent neither way is deleted with the section. Picked files join the
// card at once. Every change of the list goes through the store.
class CardAttachmentsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_MOC_INCLUDE("projects/BoardSync.h")
    Q_MOC_INCLUDE("projects/VoiceMemo.h")
    Q_MOC_INCLUDE("projects/AttachmentPreview.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    // Fetches the files of shared boards that are not on this computer yet.
    Q_PROPERTY(dunmar::BoardSync *sync READ sync WRITE setSync NOTIFY appChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY appChanged)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY appChanged)
    // The voice flow records or analyses: no memo starts meanwhile.
    Q_PROPERTY(bool voiceBusy READ voiceBusy WRITE setVoiceBusy NOTIFY appChanged)
    Q_PROPERTY(dunmar::VoiceMemo *recorder READ recorder CONSTANT)
    Q_PROPERTY(dunmar::AttachmentPreview *preview READ preview CONSTANT)
    // Each {"id", "voice", "name", "symbol", "detail", "cloud", "playing"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged)
    Q_PROPERTY(bool draftPlaying READ draftPlaying NOTIFY draftChanged)
    Q_PROPERTY(QString draftDetail READ draftDetail NOTIFY draftChanged)
    Q_PROPERTY(int copying READ copying NOTIFY copyingChanged)
    // What the share sheet offers now; empty while it is closed.
    Q_PROPERTY(QVariantList shareItems READ shareItems NOTIFY shareChanged)
    Q_PROPERTY(QString shareSubject READ shareSubject NOTIFY shareChanged)
    // Where the file picker starts: the user's home folder.
    Q_PROPERTY(QUrl pickFolder READ pickFolder CONSTANT)
public:
    explicit CardAttachmentsModel(QObject *parent = nullptr);
    ~CardAttachmentsModel() override;

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    BoardSync *sync() const;
    void setSync(BoardSync *sync);
    QString projectId() const;
    void setProjectId(const QString &id);
    QString cardId() const;
    void setCardId(const QString &id);
    bool voiceBusy() const { return m_voiceBusy; }
    void setVoiceBusy(bool busy);
    // The player memos play through; ClipPlayer::shared() unless set.
    void setClip(ClipPlayer *clip);

    VoiceMemo *recorder() const { return m_recorder; }
    AttachmentPreview *preview() const { return m_preview; }
    QVariantList rows() const;
    bool hasDraft() const { return m_draft.has_value(); }
    bool draftPlaying() const;
    QString draftDetail() const;
    std::optional<Project::Attachment> draft() const { return m_draft; }
    int copying() const { return m_copying; }
    QVariantList shareItems() const { return m_shareItems; }
    QString shareSubject() const { return m_shareSubject; }
    QUrl pickFolder() const;

    // Record: stops a running take into the draft, else starts one (not
    // while the voice flow is busy).
    Q_INVOKABLE void toggleRecording();
    // The picker's files, copied into the attachments folder in order, each
    // added once it is there; one that fails says so and the rest go on.
    Q_INVOKABLE void importFiles(const QList<QUrl> &files);
    // A memo plays (or stops); a file shows in the viewer or opens outside.
    Q_INVOKABLE void openAttachment(const QString &attachmentId);
    Q_INVOKABLE void removeAttachment(const QString &attachmentId);
    Q_INVOKABLE void shareAttachment(const QString &attachmentId);
    Q_INVOKABLE void shareFinished();
    Q_INVOKABLE void playDraft();
    Q_INVOKABLE void deleteDraft();
    Q_INVOKABLE void sendDraft();
    // The editor's send: `object` must be this card's id.
    Q_INVOKABLE void sendDrafts(const QVariant &object);
    // The section goes: a running take and the draft are deleted.
    Q_INVOKABLE void discardPending();

    static QString attachmentSymbol(const Project::Attachment &a, bool playing);
    // Duration (when present) and creation time, joined by " · ".
    static QString details(const Project::Attachment &a);

Q_SIGNALS:
    void appChanged();
    void rowsChanged();
    void draftChanged();
    void copyingChanged();
    void shareChanged();

private:
    const Project::Card *card() const;
    const Project::Attachment *attachment(const QUuid &id) const;
    void attach(const Project::Attachment &a);
    void discard(const Project::Attachment &a);
    void stopIfPlaying(const QUuid &id);
    void notice(const QString &icon, const QString &text);
    bool playing(const QUuid &id) const;

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QPointer<BoardSync> m_sync;
    QPointer<ClipPlayer> m_clip;
    QUuid m_projectId;
    QUuid m_cardId;
    bool m_voiceBusy = false;
    VoiceMemo *m_recorder = nullptr;          // child
    AttachmentPreview *m_preview = nullptr;   // child
    std::optional<Project::Attachment> m_draft;
    int m_copying = 0;
    QVariantList m_shareItems;
    QString m_shareSubject;
};

} // namespace dunmar
