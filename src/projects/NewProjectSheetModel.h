#pragma once

#include "kit/Navigation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProjectStore;

// The new-project sheet: a name, a template, and "Создать", which makes the
// board and opens it half a second after the sheet closed.
class NewProjectSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString templateId READ templateId WRITE setTemplateId NOTIFY templateChanged)
    // Each {"id", "title", "icon", "color", "columnsLine", "selected"}.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templateChanged)
public:
    explicit NewProjectSheetModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString templateId() const { return m_templateId; }
    void setTemplateId(const QString &id);
    QVariantList templates() const;

    // Makes the board and returns its id (empty without a store).
    Q_INVOKABLE QString create();

    // Spaces and tabs off both ends; line breaks stay.
    static QString trimmedName(const QString &name);
    static constexpr qint64 openDelayMs = 500;

Q_SIGNALS:
    void appChanged();
    void nameChanged();
    void templateChanged();

private:
    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QString m_name;
    QString m_templateId;
};

} // namespace dunmar
