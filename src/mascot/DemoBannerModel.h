#pragma once

#include "mascot/MascotLife.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class SettingsSuite;

// The pill at the top of the main screen while a demo plays: the running
// scenario's title and, when a step sets one, its detail line. Absent while
// no title is set or while "demoBannerHidden" is true; switching the setting
// off shows it again at once.
//   DemoBannerModel {}
class DemoBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MascotLife *life READ life WRITE setLife NOTIFY lifeChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor detailColor READ detailColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border NOTIFY paletteChanged)
public:
    struct Inputs {
        QString title;   // empty: none
        QString detail;  // empty: none
        bool hidden = false;
    };
    struct Pill {
        bool shown = false;
        QString title;
        QString detail;  // empty: a one-line pill
    };
    static Pill pill(const Inputs &in);

    struct Colours {
        QColor title, detail, fill, border; // the border drawn at 0.6
    };
    static Colours colours(bool strict);

    explicit DemoBannerModel(QObject *parent = nullptr);

    MascotLife *life() const;
    void setLife(MascotLife *life);
    // The settings the hiding is read from (none: the program's; tests).
    void setSettings(SettingsSuite *settings);

    Inputs inputs() const;
    bool shown() const { return m_pill.shown; }
    QString title() const { return m_pill.title; }
    QString detail() const { return m_pill.detail; }
    QColor titleColor() const { return colours(strict()).title; }
    QColor detailColor() const { return colours(strict()).detail; }
    QColor fill() const { return colours(strict()).fill; }
    QColor border() const { return colours(strict()).border; }

Q_SIGNALS:
    void lifeChanged();
    void changed();
    void paletteChanged();

private:
    SettingsSuite *settings() const;
    static bool strict();
    void follow();
    void update();

    QPointer<MascotLife> m_life;
    QPointer<SettingsSuite> m_settings;
    QList<QMetaObject::Connection> m_links;
    Pill m_pill;
};

} // namespace dunmar
