#pragma once

#include "kit/Navigation.h"
#include "mascot/MascotLife.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class MascotJokeWriter;
class SettingsSuite;

// What the showcase page of the settings decides: the scenario rows and which
// controls are enabled, the strict-look note, the banner switch (the setting
// "demoBannerHidden"), and the count of unseen written lines with the compose
// button. The plays and the stop go to the life.
//   MascotShowcaseModel {}
class MascotShowcaseModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MascotLife *life READ life WRITE setLife NOTIFY lifeChanged)
    // The window's navigation: a play shows the main screen, where the
    // scenarios happen.
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY lifeChanged)
    Q_PROPERTY(QString strictNote READ strictNote NOTIFY changed)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY changed)
    Q_PROPERTY(bool stopShown READ stopShown NOTIFY changed)
    Q_PROPERTY(bool rowsEnabled READ rowsEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool bannerHidden READ bannerHidden WRITE setBannerHidden NOTIFY bannerHiddenChanged)
    Q_PROPERTY(bool writing READ writing NOTIFY writingChanged)
    Q_PROPERTY(int stock READ stock NOTIFY writingChanged)
    Q_PROPERTY(QString stockText READ stockText NOTIFY writingChanged)
    Q_PROPERTY(QString composeText READ composeText NOTIFY writingChanged)
    Q_PROPERTY(bool composeEnabled READ composeEnabled NOTIFY writingChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY paletteChanged)
    Q_PROPERTY(QColor primaryFill READ primaryFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor primaryLabel READ primaryLabel NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryFill READ secondaryFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor composeFill READ composeFill NOTIFY paletteChanged)
public:
    static inline const QString bannerHiddenKey = QStringLiteral("demoBannerHidden");

    struct Scenario {
        QString key;
        QString title;
    };
    // What the page is drawn from.
    struct Inputs {
        bool shown = true;        // mascots shown (the style is not "none")
        bool demoRunning = false;
        QList<Scenario> scenarios;
    };
    struct Row {
        QString key;
        QString title;
        bool separator = false;   // every row but the last
    };
    struct Page {
        QString strictNote;       // empty while mascots are shown
        bool playEnabled = true;  // "Всё подряд", "Все реплики и шутки", "Стоп"
        bool stopShown = false;
        bool rowsEnabled = true;
        QList<Row> rows;
    };
    static Page page(const Inputs &in);
    static QString stockText(int count);
    static QString composeText(bool writing);

    struct Colours {
        QColor primaryText, secondaryText, mutedText, accent, warning, cardFill, separator, primaryFill,
            primaryLabel, secondaryFill, composeFill;
    };
    static Colours colours(bool strict);

    explicit MascotShowcaseModel(QObject *parent = nullptr);

    // The life, the settings and the line writer (none: the shared ones);
    // tests hand in their own.
    MascotLife *life() const;
    void setLife(MascotLife *life);
    void setSettings(SettingsSuite *settings);
    Navigation *navigation() const { return m_nav; }
    void setNavigation(Navigation *nav);
    void setWriter(MascotJokeWriter *writer);
    // The scenarios and the plays; the life's own unless set (tests).
    void setScenarios(std::function<QList<Scenario>()> list);
    void setPlayer(std::function<void(std::optional<QString>)> play, std::function<void()> stop);

    Inputs inputs() const;
    QString strictNote() const { return m_page.strictNote; }
    bool playEnabled() const { return m_page.playEnabled; }
    bool stopShown() const { return m_page.stopShown; }
    bool rowsEnabled() const { return m_page.rowsEnabled; }
    QVariantList rows() const;
    bool bannerHidden() const;
    void setBannerHidden(bool hidden);
    bool writing() const { return m_writing; }
    int stock() const { return m_stock; }
    QString stockText() const { return stockText(m_stock); }
    QString composeText() const { return composeText(m_writing); }
    bool composeEnabled() const { return !m_writing; }

    QColor primaryText() const { return now().primaryText; }
    QColor secondaryText() const { return now().secondaryText; }
    QColor mutedText() const { return now().mutedText; }
    QColor accent() const { return now().accent; }
    QColor warning() const { return now().warning; }
    QColor cardFill() const { return now().cardFill; }
    QColor separator() const { return now().separator; }
    QColor primaryFill() const { return now().primaryFill; }
    QColor primaryLabel() const { return now().primaryLabel; }
    QColor secondaryFill() const { return now().secondaryFill; }
    QColor composeFill() const { return now().composeFill; }

    // Every scenario in table order, the group of lines and jokes, one
    // scenario, the stop. While a demo runs the starts do nothing.
    Q_INVOKABLE void playAll();
    Q_INVOKABLE void playJokes();
    Q_INVOKABLE void play(const QString &key);
    Q_INVOKABLE void stop();
    // Asks the writer for new lines at once; the count is read again when it ends.
    Q_INVOKABLE void compose();
    // The page came on screen: the count is read again.
    Q_INVOKABLE void appeared();

Q_SIGNALS:
    void lifeChanged();
    void changed();
    void rowsChanged();
    void bannerHiddenChanged();
    void writingChanged();
    void paletteChanged();

private:
    SettingsSuite *settings() const;
    MascotJokeWriter *writer() const;
    void follow();
    void update();
    void start(std::optional<QString> key);
    static Colours now();

    QPointer<MascotLife> m_life;
    QPointer<SettingsSuite> m_settings;
    QPointer<Navigation> m_nav;
    QPointer<MascotJokeWriter> m_writer;
    std::function<QList<Scenario>()> m_scenarios;
    std::function<void(std::optional<QString>)> m_play;
    std::function<void()> m_stop;
    QList<QMetaObject::Connection> m_links;
    Page m_page;
    bool m_writing = false;
    int m_stock = 0;
};

} // namespace dunmar
