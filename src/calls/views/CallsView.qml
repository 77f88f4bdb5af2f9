import QtQuick
import Dunmar.Kit
import Dunmar.Calls
import Dunmar.Plans

// The call history page: alone as the desktop's "Звонки" (header, the list
// column and a 360-point side column), or inside the chat list's calls chip
// (`embedded`: banner, today card, week card, filters and the list, no scroll
// of its own). The rows are one list, by day; a row opens its menu over the
// window. Every decision is the CallsViewModel's.
FocusScope {
    id: page
    objectName: "callsView"
    required property QtObject app
    property bool embedded: false
    // Embedded: the stretch of the page its host's scroll shows, in the
    // page's own coordinates; only the rows there are made.
    property real shownTop: 0
    property real shownHeight: 900
    // The history and the engine to show; the program's own when none is given.
    property QtObject log: null
    property QtObject engine: null
    // The entry whose menu is up; "" for none.
    property string picked: ""
    readonly property alias viewModel: calls
    readonly property alias routes: routes
    readonly property CallsPalette colors: CallsPalette {}
    // Embedded, a room opens in the chat list.
    signal openRoom(string id)

    implicitWidth: embedded ? 420 : 1000
    implicitHeight: embedded ? list.contentHeight : 700

    CallsViewModel {
        id: calls
        embedded: page.embedded
        log: page.log
        engine: page.engine
        meetings: page.app && page.app.meetings ? page.app.meetings : null
        cloud: page.app && page.app.cloud ? page.app.cloud : null
        // Missed calls count as seen only while the user can see them.
        active: page.visible && page.Window.active && page.Window.visibility !== Window.Minimized
    }
    CallsPageRoutes {
        id: routes
        nav: page.app && page.app.nav ? page.app.nav : null
    }
    Component.onCompleted: if (visible) calls.loadPeople()
    onVisibleChanged: if (visible) calls.loadPeople()

    function sectionTitle(key) {
        const at = calls.sections.indexOf(key)
        return at >= 0 ? calls.sections.get(at).title : ""
    }
    function answer(action, id) {
        const room = calls.roomFor(id)
        const meeting = calls.meetingFor(id)
        const account = calls.personAccount(id)
        const name = calls.menuTitle(id)
        picked = ""
        switch (action) {
        case "call": calls.callBack(id, false); break
        case "video": calls.callBack(id, true); break
        case "analysis": routes.openAnalysis(meeting); break
        case "chat":
            if (page.embedded)
                page.openRoom(room)
            else
                routes.openChat(room)
            break
        case "person": routes.showPersonLater(account, name); break
        case "remove":
            removing = true
            removal.restart()
            calls.removeEntry(id)
            break
        }
    }
    property bool removing: false
    Timer { id: removal; interval: 300; onTriggered: page.removing = false }

    // A chosen filter: the rows that stay move to their places and the rows
    // that come fade in, on the kit's ease-out; the cards stay as they are.
    function chooseFilter(index) {
        if (calls.filter === index)
            return
        filtering = true
        filterMotion.restart()
        calls.filter = index
    }
    property bool filtering: false
    Timer { id: filterMotion; interval: 300; onTriggered: page.filtering = false }

    Rectangle {
        anchors.fill: parent
        visible: !page.embedded
        color: page.colors.sheet
    }

    component FilterBar: Row {
        spacing: 6
        Repeater {
            model: calls.filterTitles
            Chip {
                required property string modelData
                required property int index
                objectName: "callsFilter-" + index
                label: modelData
                on: calls.filter === index
                size: 13
                hPad: 12
                vPad: 6
                radius: 15
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: picked()
                Keys.onEnterPressed: picked()
                onPicked: page.chooseFilter(index)
            }
        }
    }

    component NoMatch: Rectangle {
        implicitHeight: noMatchText.implicitHeight + 28
        radius: 16
        color: page.colors.card
        Text {
            id: noMatchText
            objectName: "callsNoMatch"
            x: 14; y: 14
            width: parent.width - 28
            text: calls.emptyFilterText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.2) + 2
            font: Theme.font(13)
            color: page.colors.muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    ListView {
        id: list
        objectName: "callsList"
        anchors.left: parent.left
        anchors.right: parent.right
        // Embedded, the host scrolls the page: the list is a window the height
        // of what the host shows, kept over that stretch of its content, so
        // only the rows there are made.
        y: page.embedded ? Math.max(0, Math.min(page.shownTop, contentHeight - height)) : 0
        height: page.embedded ? Math.max(1, Math.min(contentHeight, page.shownHeight)) : page.height
        interactive: !page.embedded
        function follow() {
            if (page.embedded && contentY !== originY + y)
                contentY = originY + y
        }
        onYChanged: follow()
        onOriginYChanged: follow()
        onContentHeightChanged: follow()
        clip: !page.embedded
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        reuseItems: true
        keyNavigationEnabled: false
        currentIndex: -1
        model: calls.rows

        readonly property real pad: page.embedded ? 0 : 28
        readonly property real blockWidth: Math.min(width, 1240)
        readonly property real mainWidth: page.embedded ? width : Math.max(240, blockWidth - 2 * pad - 20 - 360)

        header: Column {
            id: top
            x: list.pad
            width: page.embedded ? list.width : list.blockWidth - 2 * list.pad
            topPadding: page.embedded ? 0 : 24
            spacing: page.embedded ? 14 : 18
            // Where the side column starts, in the header's own coordinates.
            readonly property real sideTop: topPadding + (title.visible ? title.height + spacing : 0)

            CallsHeader { id: title; visible: !page.embedded; view: calls; colors: page.colors }
            Column {
                width: list.mainWidth
                spacing: 14
                CallsBanner { visible: calls.bannerShown; width: parent.width; view: calls; colors: page.colors }
                CallsTodayCard { visible: calls.hasHistory; width: parent.width; view: calls; colors: page.colors }
                Loader {
                    active: page.embedded
                    visible: active && calls.hasHistory
                    width: parent.width
                    sourceComponent: CallsWeekCard { view: calls; colors: page.colors }
                }
                FilterBar { visible: calls.hasHistory }
                NoMatch { visible: calls.hasHistory && calls.filteredCount === 0; width: parent.width }
                CallsEmptyCard { visible: !calls.hasHistory; width: parent.width; view: calls; colors: page.colors }
            }
        }

        section.property: "section"
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            required property string section
            width: list.width
            height: label.implicitHeight + 14 + 8
            SectionLabel {
                id: label
                x: list.pad + 4
                y: 14
                readonly property string title: (calls.todayCard, page.sectionTitle(parent.section))
                objectName: "callsDayTitle"
                label: title
                color: page.colors.faint
                Accessible.role: Accessible.Heading
                Accessible.name: title
            }
        }

        delegate: Item {
            id: slot
            required property var row
            required property string key
            width: list.width
            height: entry.implicitHeight
            ListView.onPooled: visible = false
            // A row put away while fading in comes back whole.
            ListView.onReused: { visible = true; opacity = 1 }
            CallsHistoryRow {
                id: entry
                x: list.pad
                width: list.mainWidth
                entry: slot.row
                colors: page.colors
                first: slot.ListView.section !== slot.ListView.previousSection
                onPicked: (id) => page.picked = id
            }
        }

        // A call removed from its menu: its place closes on the kit's
        // ease-out, as do the rows of a filter switch (a new call moves at
        // once). Rows that leave go at once: a reused row must not keep a
        // half-done fade.
        removeDisplaced: Transition {
            enabled: (page.removing || page.filtering) && !ViewEnvironment.reduceMotion
            NumberAnimation { property: "y"; duration: 250; easing.type: Easing.OutCubic }
        }
        addDisplaced: Transition {
            enabled: page.filtering && !ViewEnvironment.reduceMotion
            NumberAnimation { property: "y"; duration: 250; easing.type: Easing.OutCubic }
        }
        add: Transition {
            enabled: page.filtering && !ViewEnvironment.reduceMotion
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        }

        footer: Item {
            width: list.width
            height: page.embedded ? 0 : Math.max(24, side.y + side.height + 24 - y)
        }

        // The side column scrolls with the page, beside the list column (alone only).
        Loader {
            id: side
            objectName: "callsSideColumn"
            parent: list.contentItem
            active: !page.embedded
            visible: active
            x: list.pad + list.mainWidth + 20
            y: list.headerItem ? list.headerItem.y + list.headerItem.sideTop : 0
            width: 360
            sourceComponent: Column {
                width: 360
                spacing: 14
                CallsQuickCallCard {
                    visible: calls.people.count > 0
                    width: parent.width
                    view: calls
                    colors: page.colors
                    onContact: (account, name) => routes.showPerson(account, name)
                }
                CallModeCard {
                    width: parent.width
                    capture: page.app && page.app.callCapture ? page.app.callCapture : null
                }
                CallsWeekCard { visible: calls.hasHistory; width: parent.width; view: calls; colors: page.colors }
                CallsExplanationCard { width: parent.width; view: calls; colors: page.colors }
            }
        }
    }

    CallsRowMenu {
        view: calls
        entryID: page.picked
        host: page
        colors: page.colors
        onChosen: (action, id) => page.answer(action, id)
    }

    // The person's card, full screen over the window.
    LayeredCover {
        id: personCover
        objectName: "callsPersonCover"
        parent: page.Window.window ? page.Window.window.contentItem : page
        presented: routes.personAccount !== "" && ViewRegistry.has("cover.userCard")
        source: presented ? ViewRegistry.url("cover.userCard") : ""
        properties: ({ app: page.app, account: routes.personAccount, name: routes.personName, roomId: "",
                       roomKind: "", inChat: false })
        onDismissed: routes.closePerson()
    }
    Connections {
        target: personCover.item
        ignoreUnknownSignals: true
        function onDismiss() { routes.closePerson() }
    }
}
