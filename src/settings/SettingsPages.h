#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace dunmar {

class OwnModel;
class LocalModel;
struct SpeechModelState;
struct WorkSchedule;

// The pages of the settings screen.
class SettingsPage
{
    Q_GADGET
public:
    enum class Value {
        Launch, Recognition, Notifications, Permissions, Lite, Schedule, Profile, Team, Own, Computer, Vocabulary,
        Mascot, Icon, Support, Legal, SupportInbox, Showcase, Privacy
    };
    Q_ENUM(Value)

    static QList<Value> all();
    // The case name with a lower-case first letter: "schedule", "supportInbox".
    static QString raw(Value page);
    static std::optional<Value> fromRaw(const QString &raw);
    static QString title(Value page);
    // A column page scrolls under its title; the others fill the pane.
    static bool shownAsColumn(Value page);
    // The page a row of this title selects; none for rows without a page.
    static std::optional<Value> forTitle(const QString &title);
};

// What the subtitles of the rows read.
struct SettingsContext {
    const WorkSchedule *schedule = nullptr;
    const OwnModel *own = nullptr;
    const LocalModel *lite = nullptr;
    QString mascotStyle; // the setting "mascotStyle"; empty when absent
    qsizetype vocabularyCount = 0;
    const SpeechModelState *speech = nullptr; // the Whisper model's state
    int supportUnread = 0;                    // answers of support not yet seen
};

// One row of the settings sidebar. A row that opens a page names the QML file
// of the page in the module Dunmar.Settings; a row without a page runs its
// action instead.
struct SettingsRow {
    QString section;  // the Russian caption of its section
    QString title;    // the Russian title
    QString icon;
    std::optional<SettingsPage::Value> page;
    QString pageFile; // e.g. "SchedulePage.qml"
    bool animated = false;
    QString action;   // "onboarding" shows the introduction again, "site" opens the web site
    std::function<QString(const SettingsContext &)> subtitle;
    QString view;     // a page another area offers by name: shown only while offered
    std::function<int(const SettingsContext &)> badge; // the counter; none below 1
};

// A setting another area draws in place of a section's rows: a label line
// (icon tile, title, subtitle) over the view the area offers by name, shown
// only while it is offered.
struct SettingsBlock {
    QString section;  // the Russian caption of its section
    QString title;    // the Russian title
    QString subtitle; // the Russian subtitle
    QString icon;
    QString view;     // e.g. "block.quickReaction"
};

// The captions of the sections, in order.
QStringList settingsSections();
// Every row the settings screen shows, in order. An area that brings a page
// adds its row here and its page file to the module.
const QList<SettingsRow> &settingsRows();
// The blocks of the sections, in order.
const QList<SettingsBlock> &settingsBlocks();

// The maker's web site as the site row opens it: its root with "from=app".
QUrl siteAddress();

// Subtitles computed from state.
QString scheduleSummary(const WorkSchedule &schedule);
QString ownModelSummary(const OwnModel *own);
QString mascotSummary(const QString &style);

} // namespace dunmar
