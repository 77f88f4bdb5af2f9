#pragma once

#include "kit/Navigation.h"
#include "llm/LiteCatalogue.h"
#include "llm/LocalModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

namespace lite {
// The size that turns a download fraction into an amount.
qint64 downloadBytes(LiteVariant variant);
// The fraction as a whole percentage, truncated.
int percent(double fraction);
// The settings row's status: the download's percentage, a failure, or
// whether the chosen variant is on this computer.
QString statusText(const LocalModel &lite);
} // namespace lite

// What the on-device model panel and its progress pill show and do, from the
// model's state and variant, the catalogue and whether the network is
// unmetered. The view keeps nothing of its own.
class LitePanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::LocalModel *lite READ lite WRITE setLite NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(bool unmetered READ unmetered WRITE setUnmetered NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int area READ areaValue NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString readyLabel READ readyLabel NOTIFY changed)
    Q_PROPERTY(QString deleteCaption READ deleteCaption NOTIFY changed)
    Q_PROPERTY(QString offerCaption READ offerCaption NOTIFY changed)
    Q_PROPERTY(QString offerNote READ offerNote NOTIFY changed)
    Q_PROPERTY(bool pillShown READ pillShown NOTIFY changed)
    Q_PROPERTY(QString pillHeadline READ pillHeadline NOTIFY changed)
public:
    enum class Area { Download, Failure, Ready, Offer, Nothing };
    Q_ENUM(Area)

    struct Inputs {
        std::function<double()> memoryGiB = lite::physicalMemoryGiB;
        std::function<qint64()> freeSpace = lite::freeSpace;
        std::function<bool()> english;
    };

    LitePanelState(LocalModel *lite, Inputs inputs, QObject *parent = nullptr);
    // For QML: the machine's memory and free space, the interface language.
    explicit LitePanelState(QObject *parent = nullptr);

    LocalModel *lite() const { return m_lite; }
    void setLite(LocalModel *lite);
    Navigation *navigation() const { return m_nav; }
    void setNavigation(Navigation *nav);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool unmetered() const { return m_unmetered; }
    void setUnmetered(bool unmetered);

    QString description() const;
    struct Row {
        LiteVariant variant;
        QString title, size, secondLine;
        bool fits, selected, downloaded;
        double opacity;
    };
    QList<Row> rowList() const;
    QVariantList rows() const;

    Area area() const;
    int areaValue() const { return int(area()); }
    QString headline() const;
    QString percentText() const;
    double fraction() const;
    QString detail() const;
    QString failureText() const;
    QString readyLabel() const;
    QString deleteCaption() const; // empty in the compact form
    QString offerCaption() const;
    QString offerNote() const;
    bool pillShown() const;
    QString pillHeadline() const;

    Q_INVOKABLE void chooseVariant(const QString &raw);
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void stopDownload();
    Q_INVOKABLE void removeVariant();
    // The pill's tap: the settings screen on its on-device model page.
    Q_INVOKABLE void openPanel();

Q_SIGNALS:
    void changed();

private:
    bool english() const { return m_inputs.english && m_inputs.english(); }
    double memory() const { return m_inputs.memoryGiB ? m_inputs.memoryGiB() : 0; }

    QPointer<LocalModel> m_lite;
    QPointer<Navigation> m_nav;
    QList<QMetaObject::Connection> m_liteWatch;
    Inputs m_inputs;
    bool m_compact = false;
    bool m_unmetered = true;
};

} // namespace dunmar
