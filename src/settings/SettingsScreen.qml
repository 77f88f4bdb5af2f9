import QtQuick
import Dunmar.Kit
import Dunmar.Desktop
import Dunmar.Mascot
import Dunmar.Settings.Models

// The settings screen: the sidebar of sections and rows, a divider and the
// open page. Escape goes back to the app screen.
Item {
    id: screen
    required property QtObject app
    objectName: "settingsScreen"
    readonly property alias model: decide

    SettingsScreenModel {
        id: decide; navigation: app.nav; own: app.own; lite: app.lite; speech: app.speechModels; vocabulary: app.settings.vocabulary
        inTeam: app.cloud.inTeam; teamName: app.cloud.teamName; owner: app.cloud.unlimited
        supportUnread: app.unreadSupportCount
    }

    Keys.onEscapePressed: decide.back()
    Shortcut {
        sequence: StandardKey.Cancel
        context: Qt.WindowShortcut
        onActivated: decide.back()
    }
    Component.onCompleted: back.forceActiveFocus()

    // A control the keyboard reaches inside `content` is scrolled into view
    // in `flick`, the sidebar's list or the open page alike. A scope the focus
    // falls back to (a control disabled while it had it) is left where it is.
    function reveal(flick, content, item) {
        if (!item.activeFocusOnTab)
            return
        for (let up = item; up; up = up.parent) {
            if (up === content) {
                const at = item.mapToItem(content, 0, 0)
                const top = at.y + content.y - 8
                const bottom = at.y + content.y + item.height + 8
                if (top < flick.contentY)
                    flick.contentY = Math.max(0, top)
                else if (bottom > flick.contentY + flick.height)
                    flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height)
                return
            }
        }
    }

    // Every page is handed the app model.
    function show(loader, page) {
        if (loader.source.toString() !== page.toString())
            loader.setSource(page, { app: screen.app })
    }

    // One of the screen's own pages: made when first opened, then shown and
    // hidden as its row is chosen, so a switch back makes nothing anew.
    component KeptPage: Loader {
        id: keptPage
        required property string modelData
        readonly property bool current: decide.page === modelData
        readonly property bool built: decide.builtPages.indexOf(modelData) >= 0
        visible: current
        onBuiltChanged: if (built) screen.show(keptPage, decide.sourceOf(modelData))
        Component.onCompleted: if (built) screen.show(keptPage, decide.sourceOf(modelData))
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Rectangle {
        id: sidebar
        width: 400
        height: parent.height
        color: Theme.sheetBackground

        DeskButton {
            id: back
            objectName: "settingsBack"
            x: 4; y: 4
            text: decide.backTitle
            ringRadius: 10
            leftPadding: 12; rightPadding: 12; topPadding: 10; bottomPadding: 10
            contentItem: Row {
                spacing: 2
                Symbol {
                    name: "chevron.left"
                    size: 18
                    color: Theme.brandEnd
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: decide.backTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.brandEnd
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: decide.back()
        }

        Text {
            id: title
            objectName: "settingsTitle"
            x: 20
            anchors.top: back.bottom
            text: decide.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.weight: Font.Medium
            font.letterSpacing: -0.6
            color: Theme.knob
        }

        Flickable {
            id: list
            anchors { top: title.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
            clip: true
            contentHeight: column.implicitHeight + 4 + 34
            boundsBehavior: Flickable.StopAtBounds

            Connections {
                target: screen.Window.window
                function onActiveFocusItemChanged() {
                    const item = screen.Window.window.activeFocusItem
                    if (item) {
                        screen.reveal(list, column, item)
                        screen.reveal(columnPage, pageColumn, item)
                    }
                }
            }

            Column {
                id: column
                x: 16; y: 4
                width: list.width - 32
                spacing: 22

                // The header block: who the user is, then the sync card.
                Column {
                    width: parent.width
                    spacing: 10
                    ProfileHeader {
                        width: parent.width
                        app: screen.app
                        selected: decide.page === "profile"
                        onChosen: decide.openProfile()
                    }
                    SyncCard {
                        width: parent.width
                        app: screen.app
                    }
                }

                Repeater {
                    model: decide.sections
                    delegate: Column {
                        id: section
                        required property var modelData
                        width: column.width
                        spacing: 8
                        SectionLabel {
                            x: 4
                            label: section.modelData.title
                            color: Theme.dimText
                        }
                        Rectangle {
                            width: parent.width
                            height: rows.implicitHeight
                            radius: 16
                            color: Theme.controlSurface
                            Column {
                                id: rows
                                x: 12
                                width: parent.width - 24
                                Repeater {
                                    model: section.modelData.rows
                                    delegate: SettingsRowButton {
                                        required property var modelData
                                        row_: modelData
                                        selected: decide.rowSelected(modelData.title, decide.page)
                                        width: rows.width
                                        onChosen: title => decide.choose(title)
                                    }
                                }
                                // A setting drawn in the card itself: its label
                                // over the view its area offers.
                                Repeater {
                                    model: section.modelData.blocks
                                    delegate: Column {
                                        id: block
                                        required property var modelData
                                        width: rows.width
                                        topPadding: 10
                                        bottomPadding: 10
                                        spacing: 10
                                        SettingsRowLabel {
                                            icon: block.modelData.icon
                                            title: block.modelData.title
                                            subtitle: block.modelData.subtitle
                                            textWidth: block.width - 30 - 12
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: title
                                            Accessible.description: subtitle
                                        }
                                        Loader {
                                            x: 42
                                            source: block.modelData.view
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "settingsFooter"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: decide.footer
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.plain ? Qt.rgba(76 / 255, 85 / 255, 105 / 255, 1) : Qt.rgba(89 / 255, 93 / 255, 108 / 255, 1)
                }
            }
        }
    }

    Rectangle {
        id: divider
        x: sidebar.width
        width: 1
        height: parent.height
        color: Theme.knob
        opacity: 0.06
    }

    Item {
        id: detail
        objectName: "settingsDetail"
        x: sidebar.width + 1
        width: parent.width - x
        height: parent.height

        Column {
            objectName: "settingsPlaceholder"
            visible: decide.page === ""
            anchors.centerIn: parent
            spacing: 12
            Item {
                visible: decide.mascotShown
                width: 90
                height: 64
                anchors.horizontalCenter: parent.horizontalCenter
                Mascot {
                    anchors.centerIn: parent
                    width: 90
                    height: 90
                    size: 90
                    mood: "idle"
                    interactive: false
                    style: decide.mascotStyle
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: decide.placeholder
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.mutedText
            }
        }

        // A column page: its title over the content, scrolling.
        Flickable {
            id: columnPage
            objectName: "settingsColumnPage"
            anchors.fill: parent
            visible: decide.page !== "" && decide.pageIsColumn
            clip: true
            contentHeight: pageColumn.implicitHeight + 60
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: pageColumn
                x: 28; y: 30
                width: Math.min(640, columnPage.width - 56)
                spacing: 18
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "settingsPageTitle"
                    text: decide.pageTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.Medium
                    color: Theme.knob
                }
                Loader {
                    id: columnContent
                    width: parent.width
                    visible: item !== null // no gap in the column while a kept page shows
                    readonly property url page: decide.pageIsColumn && !decide.pageKept ? decide.pageSource : ""
                    onPageChanged: screen.show(columnContent, page)
                    Component.onCompleted: screen.show(columnContent, page)
                }
                Repeater {
                    model: decide.keptColumnPages
                    delegate: KeptPage { width: pageColumn.width }
                }
            }
        }

        // Any other page fills the pane.
        Loader {
            id: fullPage
            objectName: "settingsFullPage"
            anchors.fill: parent
            readonly property url page: decide.page !== "" && !decide.pageIsColumn && !decide.pageKept ? decide.pageSource : ""
            onPageChanged: screen.show(fullPage, page)
            Component.onCompleted: screen.show(fullPage, page)
            opacity: 1
            onLoaded: if (decide.pageAnimated) appear.restart()
            NumberAnimation { id: appear; target: fullPage; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
        }
        Repeater {
            model: decide.keptFullPages
            delegate: KeptPage {
                id: kept
                anchors.fill: parent
                opacity: 1
                onCurrentChanged: if (current && decide.pageAnimated) keptAppear.restart()
                NumberAnimation { id: keptAppear; target: kept; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
            }
        }
    }
}
