#pragma once

#include "calls/CallManager.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {
class Timer;
}

namespace dunmar::calls {

class CallManager;

// The first character of a name, upper-cased; empty for an empty name.
QString callAvatarInitial(const QString &name);

// What the call screen and the pill show of the engine's call, and the
// engine operations their controls run.
class CallScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::calls::CallManager *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString pillStatusText READ pillStatusText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString peerAccount READ peerAccount NOTIFY changed)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
    Q_PROPERTY(bool ringing READ ringing NOTIFY changed)
    Q_PROPERTY(bool incoming READ incoming NOTIFY changed)
    Q_PROPERTY(bool showsMinimize READ showsMinimize NOTIFY changed)
    Q_PROPERTY(bool showsControlBar READ showsControlBar NOTIFY changed)
    Q_PROPERTY(bool recorded READ recorded NOTIFY changed)
    Q_PROPERTY(bool peerMuted READ peerMuted NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(QString micIcon READ micIcon NOTIFY changed)
    Q_PROPERTY(QString pillIcon READ pillIcon NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(QStringList codeSymbols READ codeSymbols NOTIFY changed)
    // The video layers and their tile.
    Q_PROPERTY(bool group READ group NOTIFY changed)
    Q_PROPERTY(QObject *soloPeer READ soloPeer NOTIFY changed)
    Q_PROPERTY(QList<QObject *> gridPeers READ gridPeers NOTIFY changed)
    Q_PROPERTY(bool remoteVideo READ remoteVideo NOTIFY changed)
    Q_PROPERTY(bool peerSharesScreen READ peerSharesScreen NOTIFY changed)
    Q_PROPERTY(bool showsLocal READ showsLocal NOTIFY changed)
    Q_PROPERTY(bool localFills READ localFills NOTIFY changed)
    Q_PROPERTY(bool videoFills READ videoFills NOTIFY changed)
    Q_PROPERTY(bool showsPlaceholderTile READ showsPlaceholderTile NOTIFY changed)
    Q_PROPERTY(bool showsShareCard READ showsShareCard NOTIFY changed)
    Q_PROPERTY(bool showsShareBanner READ showsShareBanner NOTIFY changed)
    Q_PROPERTY(QString centreBlock READ centreBlock NOTIFY changed)
    Q_PROPERTY(QString sharesScreenText READ sharesScreenText NOTIFY changed)
    Q_PROPERTY(bool peerRecordsFlag READ peerRecordsFlag NOTIFY changed)
    Q_PROPERTY(bool swapped READ swapped NOTIFY changed)
    Q_PROPERTY(int pipCorner READ pipCorner NOTIFY changed)
    Q_PROPERTY(double localAspect READ localAspect WRITE setLocalAspect NOTIFY changed)
    Q_PROPERTY(double remoteAspect READ remoteAspect WRITE setRemoteAspect NOTIFY changed)
    // The analysis card.
    Q_PROPERTY(bool showsAnalysisCard READ showsAnalysisCard NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(QString analysisTitle READ analysisTitle NOTIFY changed)
    Q_PROPERTY(QString analysisSubtitle READ analysisSubtitle NOTIFY changed)
    // The camera and screen controls, and the answer without video.
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY changed)
    Q_PROPERTY(QString cameraIcon READ cameraIcon NOTIFY changed)
    Q_PROPERTY(bool screenOn READ screenOn NOTIFY changed)
    Q_PROPERTY(QString screenIcon READ screenIcon NOTIFY changed)
    Q_PROPERTY(bool screenEnabled READ screenEnabled NOTIFY changed)
    Q_PROPERTY(QString acceptIcon READ acceptIcon NOTIFY changed)
    Q_PROPERTY(bool showsAnswerWithoutVideo READ showsAnswerWithoutVideo NOTIFY changed)
public:
    explicit CallScreenModel(QObject *parent = nullptr);
    ~CallScreenModel() override;

    CallManager *engine() const { return m_engine; }
    void setEngine(CallManager *engine);

    QString statusText() const;
    QString pillStatusText() const;
    QString title() const;
    QString displayName() const;
    // The one-to-one peer's account, for the status mark beside the name.
    QString peerAccount() const;
    QString avatarInitial() const { return callAvatarInitial(displayName()); }
    bool ringing() const;
    bool incoming() const;
    bool showsMinimize() const;
    bool showsControlBar() const;
    bool recorded() const;
    bool peerMuted() const;
    bool muted() const;
    QString micIcon() const;
    QString pillIcon() const;
    QString badgeText() const;
    bool hasCode() const;
    // Always four: the code's symbols, empty where it has none.
    QStringList codeSymbols() const;

    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void hangUp();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void minimize();

    // The video layers: none of them in a group call, which shows the grid.
    bool group() const;
    CallPeer *solo() const;
    QObject *soloPeer() const { return solo(); }
    // A group call's peers, at most four tiles.
    QList<QObject *> gridPeers() const;
    bool remoteVideo() const;
    bool peerSharesScreen() const;
    bool showsLocal() const;
    bool localFills() const;
    bool videoFills() const;
    bool showsPlaceholderTile() const;
    bool showsShareCard() const;
    bool showsShareBanner() const;
    // "group", "video" or "audio": which block sits in the middle.
    QString centreBlock() const;
    QString sharesScreenText() const;
    bool peerRecordsFlag() const;
    bool swapped() const { return m_swapped; }
    int pipCorner() const { return m_pipCorner; }
    double localAspect() const { return m_localAspect; }
    void setLocalAspect(double aspect);
    double remoteAspect() const { return m_remoteAspect; }
    void setRemoteAspect(double aspect);
    bool showsAnalysisCard() const;
    bool recording() const;
    QString analysisTitle() const;
    QString analysisSubtitle() const;
    bool cameraOn() const;
    QString cameraIcon() const;
    bool screenOn() const;
    QString screenIcon() const;
    bool screenEnabled() const;
    QString acceptIcon() const;
    bool showsAnswerWithoutVideo() const;

    // The tile's frame for a screen of that size and those safe insets.
    Q_INVOKABLE QRectF pipRect(double width, double height, double top = 0, double left = 0, double bottom = 0,
                               double right = 0) const;
    // A click on a picture: the tile's swaps the pictures while the own camera shows.
    Q_INVOKABLE void swapTiles(bool pipTile);
    // The tile let go with its centre here: the nearest corner.
    Q_INVOKABLE void dropTile(double centreX, double centreY, double width, double height);
    // The fill mode of a VideoOutput: fit (1) or fill (2).
    Q_INVOKABLE int videoFillMode(bool fit, double pictureWidth, double pictureHeight, double viewWidth,
                                  double viewHeight) const;
    // The view's initial state, for a screen shown anew.
    Q_INVOKABLE void resetView();

    // The sinks of the views' VideoOutputs: the last view to ask that has not
    // let go (nor gone) shows the peer.
    Q_INVOKABLE void showPeerVideo(QObject *peer, QObject *sink);
    Q_INVOKABLE void releasePeerVideo(QObject *peer, QObject *sink);
    Q_INVOKABLE void showLocalVideo(QObject *sink);

    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void toggleScreenShare();
    Q_INVOKABLE void stopSharing();
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void acceptWithoutVideo();
    Q_INVOKABLE QString initialOf(const QString &name) const { return callAvatarInitial(name); }

Q_SIGNALS:
    void engineChanged();
    void changed();

private:
    void follow();
    void update();

    QPointer<CallManager> m_engine;
    QList<QMetaObject::Connection> m_links;
    Timer *m_tick; // owned; the running duration's second
    bool m_swapped = false;
    int m_pipCorner = 1; // top right
    double m_localAspect = 0;
    double m_remoteAspect = 0;
};

} // namespace dunmar::calls
