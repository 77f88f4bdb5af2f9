#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <optional>

namespace dunmar {

class BlockList;
class DunmarCloud;
class Navigation;

// What a complaint is about: a person, or one of their messages in a room.
struct ReportTarget {
    QString account;
    QString name;
    std::optional<QString> room;
    std::optional<QString> message;
    std::optional<QString> text;

    QString id() const;
    // The trimmed text, unless empty or still a sealed envelope.
    std::optional<QString> attachableText() const;
    QVariantMap toMap() const;
    static ReportTarget fromMap(const QVariantMap &map);
    bool operator==(const ReportTarget &) const = default;
};

namespace report {
enum class Reason { Spam, Abuse, Threat, Sexual, Illegal, Fake, Other };
inline constexpr Reason reasons[] = {Reason::Spam,    Reason::Abuse, Reason::Threat, Reason::Sexual,
                                     Reason::Illegal, Reason::Fake,  Reason::Other};
QString rawValue(Reason reason);
QString label(Reason reason);
std::optional<Reason> reasonFromRaw(const QString &raw);
inline constexpr int commentLimit = 1000;
inline constexpr int previewLimit = 300;
// The first `limit` characters as the user sees them.
QString cutToCharacters(const QString &text, int limit);
// The "report" body; the text only when attaching and attachable.
QJsonObject body(const ReportTarget &target, Reason reason, const QString &comment, bool attach);
} // namespace report

// The report sheet: a reason, an optional comment, the message's text when
// the user attaches it, and blocking the person in the same step.
class ReportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(QVariantMap target READ targetMap WRITE setTargetMap NOTIFY changed)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString fromLine READ fromLine NOTIFY changed)
    // {"key", "label", "on"} per reason, in the sheet's order.
    Q_PROPERTY(QVariantList reasons READ reasonRows NOTIFY changed)
    Q_PROPERTY(QString reason READ reasonKey WRITE setReasonKey NOTIFY changed)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY changed)
    Q_PROPERTY(bool attach READ attach WRITE setAttach NOTIFY changed)
    Q_PROPERTY(bool alsoBlock READ alsoBlock WRITE setAlsoBlock NOTIFY changed)
    Q_PROPERTY(bool showsAttach READ showsAttach NOTIFY changed)
    Q_PROPERTY(QString attachPreview READ attachPreview NOTIFY changed)
    Q_PROPERTY(bool showsBlock READ showsBlock NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
public:
    explicit ReportSheetModel(QObject *parent = nullptr);

    const ReportTarget &target() const { return m_target; }
    void setTarget(const ReportTarget &target);
    QVariantMap targetMap() const { return m_target.toMap(); }
    void setTargetMap(const QVariantMap &map) { setTarget(ReportTarget::fromMap(map)); }
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    // The shared list unless set.
    void setBlocks(BlockList *blocks);

    QString title() const;
    QString fromLine() const;
    QVariantList reasonRows() const;
    std::optional<report::Reason> reason() const { return m_reason; }
    QString reasonKey() const { return m_reason ? report::rawValue(*m_reason) : QString(); }
    void setReasonKey(const QString &key);
    QString comment() const { return m_comment; }
    void setComment(const QString &comment);
    bool attach() const { return m_attach; }
    void setAttach(bool on);
    bool alsoBlock() const { return m_alsoBlock; }
    void setAlsoBlock(bool on);
    bool showsAttach() const { return m_target.attachableText().has_value(); }
    QString attachPreview() const;
    bool showsBlock() const;
    bool sending() const { return m_sending; }
    QString error() const { return m_error.value_or(QString()); }
    bool canSend() const { return m_reason.has_value() && !m_sending; }
    QString sendLabel() const;

    // The send button.
    Q_INVOKABLE void send();
    QCoro::Task<> sendWith(report::Reason reason);

Q_SIGNALS:
    void changed();
    void dismiss();
    // After dismiss, once per successful report: whether the person was blocked too.
    void sent(bool blocked);

private:
    BlockList *blocks() const;
    ReportTarget m_target;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<BlockList> m_blocks;
    QMetaObject::Connection m_blocksLink;
    std::optional<report::Reason> m_reason;
    QString m_comment;
    bool m_attach = false;
    bool m_alsoBlock = false;
    bool m_sending = false;
    std::optional<QString> m_error;
};

} // namespace dunmar
