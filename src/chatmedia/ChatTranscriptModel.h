#pragma once

#include "chatmedia/VoiceDigest.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"
#include "kit/Motion.h"
#include "kit/SpeechModelOffer.h"
#include "tasks/TaskItem.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace dunmar {
class DunmarCloud;
class TextModel;
} // namespace dunmar

namespace dunmar::chatmedia {

// Where the tab row stands: in an own bubble, in another person's, or
// alone under a circle.
enum class TranscriptLook { Mine, Other, Bare };
TranscriptLook transcriptLookFrom(const QString &name);

// The panel's colours for a look, normal or strict.
struct TranscriptColors {
    QColor text, secondary, accent;
    QColor tabLabelOn, tabFillOn, tabLabelOff, tabFillOff;
    QColor divider, addLabel, addFill;
    QColor placeholderBase, placeholderHighlight;
    QColor cardFill, cardEdge; // the bare look's card
};
TranscriptColors transcriptColors(TranscriptLook look, bool strict);

// What the transcript panel needs from outside; standard() takes the digest
// store, the attachment files and the program's voice text services.
struct ChatTranscriptHooks {
    std::function<QCoro::Task<std::optional<VoiceDigestResult>>(QString key)> load;
    std::function<void(QString key, VoiceDigestResult result)> save;
    // The recording's local file; none when it cannot be had.
    std::function<QCoro::Task<std::optional<QString>>(cloud::Attach attach, DunmarCloud *cloud)> fetch;
    std::function<QCoro::Task<std::optional<QString>>(QString path)> transcribe;
    std::function<QCoro::Task<TextModel *>()> textModel;
    std::function<QCoro::Task<std::optional<VoiceDigestResult>>(QString text, TextModel &model)> digest;
    std::function<void(QList<TaskItem> tasks)> addTasks;
    std::function<void(QString icon, QString text)> showNotice;
    // The speech model's offer while it is not ready (nothing is fetched or
    // heard then), else none; taking it starts the download and opens its page.
    std::function<std::optional<SpeechModelOffer>()> missingModel;
    std::function<void()> takeModelOffer;

    static ChatTranscriptHooks standard();
};

// The tabs "Текст" and "Кратко" under a voice message or circle with their
// panel: the transcript made on the device and the model's digest, each made
// once per message (the digest store keeps them) and on request only. One
// transcription runs at a time; both tabs share it.
class ChatTranscriptModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY attachmentChanged)
    Q_PROPERTY(QString look READ lookName WRITE setLookName NOTIFY lookChanged)
    Q_PROPERTY(bool strict READ strict WRITE setStrict NOTIFY lookChanged)
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    // The curve of the panel's latest opening or closing.
    Q_PROPERTY(dunmar::Motion panelMotion READ panelMotion NOTIFY panelChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY stateChanged)
    Q_PROPERTY(bool digesting READ digesting NOTIFY stateChanged)
    Q_PROPERTY(bool silent READ silent NOTIFY stateChanged)
    Q_PROPERTY(bool noBrain READ noBrain NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool added READ added NOTIFY stateChanged)
    // What the open panel shows (or, closing, showed): "placeholder", "message",
    // "digest", "transcript" or "".
    Q_PROPERTY(QString content READ content NOTIFY stateChanged)
    Q_PROPERTY(QString placeholderName READ placeholderName NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY stateChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(QStringList taskLines READ taskLines NOTIFY stateChanged)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY stateChanged)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY stateChanged)
    Q_PROPERTY(QString addSymbol READ addSymbol NOTIFY stateChanged)
    // "Скачать модель речи · 1,6 ГБ" while the message names the missing
    // speech model, else empty.
    Q_PROPERTY(QString modelOffer READ modelOffer NOTIFY stateChanged)
#define DUNMAR_COLOR(name) Q_PROPERTY(QColor name READ name NOTIFY lookChanged)
    DUNMAR_COLOR(textColor)
    DUNMAR_COLOR(secondaryColor)
    DUNMAR_COLOR(accentColor)
    DUNMAR_COLOR(tabLabelOn)
    DUNMAR_COLOR(tabFillOn)
    DUNMAR_COLOR(tabLabelOff)
    DUNMAR_COLOR(tabFillOff)
    DUNMAR_COLOR(dividerColor)
    DUNMAR_COLOR(addLabelColor)
    DUNMAR_COLOR(addFillColor)
    DUNMAR_COLOR(placeholderBase)
    DUNMAR_COLOR(placeholderHighlight)
    DUNMAR_COLOR(cardFill)
    DUNMAR_COLOR(cardEdge)
#undef DUNMAR_COLOR
public:
    static constexpr qint64 closeMs = 160;
    static constexpr qint64 switchWaitMs = 170;

    explicit ChatTranscriptModel(ChatTranscriptHooks hooks, QObject *parent = nullptr);
    explicit ChatTranscriptModel(QObject *parent = nullptr);
    ~ChatTranscriptModel() override;

    QVariant attachment() const;
    void setAttachment(const QVariant &value);
    void setAttach(const cloud::Attach &attach);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    QString lookName() const;
    void setLookName(const QString &name);
    bool strict() const { return m_strict; }
    void setStrict(bool strict);

    QString panel() const { return m_panel; }
    Motion panelMotion() const { return m_motion; }
    bool listening() const { return m_listening; }
    bool digesting() const { return m_digesting; }
    bool silent() const { return m_silent; }
    bool noBrain() const { return m_noBrain; }
    bool failed() const { return m_failed; }
    bool added() const { return m_added; }
    const std::optional<VoiceDigestResult> &result() const { return m_result; }

    QString content() const;
    QString placeholderName() const;
    QString message() const;
    QString transcript() const;
    QString summary() const;
    QStringList taskLines() const;
    bool nothingFound() const;
    QString addLabel() const;
    QString addSymbol() const;
    QString modelOffer() const { return m_modelOffer ? m_modelOffer->action : QString(); }

    QColor textColor() const { return colors().text; }
    QColor secondaryColor() const { return colors().secondary; }
    QColor accentColor() const { return colors().accent; }
    QColor tabLabelOn() const { return colors().tabLabelOn; }
    QColor tabFillOn() const { return colors().tabFillOn; }
    QColor tabLabelOff() const { return colors().tabLabelOff; }
    QColor tabFillOff() const { return colors().tabFillOff; }
    QColor dividerColor() const { return colors().divider; }
    QColor addLabelColor() const { return colors().addLabel; }
    QColor addFillColor() const { return colors().addFill; }
    QColor placeholderBase() const { return colors().placeholderBase; }
    QColor placeholderHighlight() const { return colors().placeholderHighlight; }
    QColor cardFill() const { return colors().cardFill; }
    QColor cardEdge() const { return colors().cardEdge; }

    // The bubble came on screen: an earlier transcript or digest is read.
    Q_INVOKABLE void appear();
    // A tab's tap: "text" or "brief".
    Q_INVOKABLE void tap(const QString &panel);
    // "В задачи · N".
    Q_INVOKABLE void addTasks();
    // The speech model's offer taken: its download starts, its page opens,
    // the panel closes.
    Q_INVOKABLE void takeModelOffer();

    // The steps behind the taps, awaitable in tests.
    QCoro::Task<> open(QString panel);
    QCoro::Task<std::optional<QString>> transcribe();
    QCoro::Task<> digest();

Q_SIGNALS:
    void attachmentChanged();
    void lookChanged();
    void panelChanged();
    void stateChanged();
    // The room should keep this bubble in view: it grew.
    void revealWanted();
    void jobEnded(std::optional<QString> value);

private:
    TranscriptColors colors() const { return transcriptColors(m_look, m_strict); }
    QCoro::Task<> load();
    void setPanel(const QString &panel, const Motion &motion);
    const QString &shownPanel() const { return m_panel.isEmpty() ? m_lastPanel : m_panel; }
    void setResult(VoiceDigestResult result);

    ChatTranscriptHooks m_hooks;
    std::optional<cloud::Attach> m_attach;
    QPointer<DunmarCloud> m_cloud;
    TranscriptLook m_look = TranscriptLook::Other;
    bool m_strict = false;
    std::optional<VoiceDigestResult> m_result;
    QString m_panel;
    QString m_lastPanel; // what a closing panel still shows
    Motion m_motion;
    bool m_listening = false, m_digesting = false, m_silent = false;
    bool m_noBrain = false, m_failed = false, m_added = false;
    bool m_jobRunning = false;
    std::optional<SpeechModelOffer> m_modelOffer; // the speech model is missing
    quint64 m_generation = 0; // of the attachment; a late answer for another is dropped
};

} // namespace dunmar::chatmedia
