#pragma once

#include "assistant/ScreenshotTasks.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the picture sheet shows and enables, read from the flow.
class ScreenshotSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScreenshotTasks *flow READ flow WRITE setFlow NOTIFY changed)
    Q_PROPERTY(QString pane READ pane NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(QString tasksCaption READ tasksCaption NOTIFY changed)
public:
    explicit ScreenshotSheetModel(QObject *parent = nullptr);

    ScreenshotTasks *flow() const { return m_flow; }
    void setFlow(ScreenshotTasks *flow);

    // "steps", "result" or "failed".
    QString pane() const;
    // One row per found task: id, title, detail, picked.
    QVariantList rows() const;
    int chosenCount() const;
    QString primaryLabel() const;
    bool primaryEnabled() const;
    QString tasksCaption() const;

    // Due label, "Срочно" or "Важно", the repeat rule, the note, joined with " · ".
    static QString detailLine(const TaskItem &task);
    static QString addLabel(int count);

    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void primary();
    Q_INVOKABLE void cancel();
    // Closes the flow and opens the file chooser half a second later.
    Q_INVOKABLE void otherPicture();

Q_SIGNALS:
    void changed();

private:
    QPointer<ScreenshotTasks> m_flow;
    QMetaObject::Connection m_watch;
};

} // namespace dunmar
