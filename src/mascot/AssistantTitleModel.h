#pragma once

#include "mascot/MascotStage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MascotStage;

// The assistant page's title block: the product name and its promise at
// rest, the assistant mascot's line in a bubble while it speaks. The bubble
// keeps the last line it showed, so that it fades out with its words.
//   AssistantTitleModel { id: title }
class AssistantTitleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MascotStage *stage READ stage WRITE setStage NOTIFY changed)
    Q_PROPERTY(bool showsLine READ showsLine NOTIFY changed)
    Q_PROPERTY(QString last READ last NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool strict READ strict CONSTANT)
public:
    explicit AssistantTitleModel(QObject *parent = nullptr);

    MascotStage *stage() const;
    void setStage(MascotStage *stage);

    bool showsLine() const;
    QString last() const { return m_last; }
    static QString title();
    static QString subtitle();
    bool strict() const;

Q_SIGNALS:
    void changed();

private:
    void follow();
    void takeLine();

    QPointer<MascotStage> m_stage;
    QString m_last;
    QMetaObject::Connection m_link;
};

} // namespace dunmar
