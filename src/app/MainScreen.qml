import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Model
import Dunmar.App

// The main screen: sidebar, the main column (a full page, or the tab column
// with its header and the current tab's view) and the inspector on wide
// windows; the mascot's overlays lie over it all.
Item {
    id: screen
    objectName: "appScreen"

    // The root branch this screen shows ("app" or "page"); it holds its last
    // page while the model's screen belongs to the other one.
    property string branch
    // The stack's name for the screen (its branch and look).
    property string key

    TabScreen { id: decide; width: screen.width; branch: screen.branch } // the window's width decides the inspector

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Row {
        anchors.fill: parent
        ViewSlot {
            id: sidebar
            objectName: "sidebarSlot"
            // Made once it first shows (a screen for the settings alone never
            // shows it), then kept while a full page hides it, so that coming
            // back costs no new sidebar.
            property bool made: false
            view: made || decide.sidebarShown ? "slot.sidebar" : ""
            onLoaded: made = true
            height: parent.height
            visible: decide.sidebarShown
        }
        Item {
            id: geometry
            width: parent.width - (sidebar.visible ? sidebar.width : 0)
            height: parent.height

            // The top glow behind the main column
            Item {
                width: parent.width
                height: 360
                clip: true
                Shape {
                    width: geometry.width
                    height: geometry.width
                    transform: Scale { yScale: 360 / Math.max(1, geometry.width) }
                    ShapePath {
                        strokeWidth: 0
                        strokeColor: "transparent"
                        fillGradient: RadialGradient {
                            centerX: 0.15 * geometry.width; centerY: 0
                            focalX: centerX; focalY: 0
                            centerRadius: 0.375 * geometry.width
                            GradientStop { position: 0; color: Theme.plain ? Qt.rgba(29 / 255, 45 / 255, 82 / 255, 0.5) : Qt.rgba(44 / 255, 49 / 255, 112 / 255, 0.5) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                        startX: 0; startY: 0
                        PathLine { x: geometry.width; y: 0 }
                        PathLine { x: geometry.width; y: geometry.width }
                        PathLine { x: 0; y: geometry.width }
                        PathLine { x: 0; y: 0 }
                    }
                }
            }

            readonly property bool inspector: decide.inspectorShown && inspectorSlot.offered
            readonly property real columnRoom: width - (inspector ? 330 : 0)

            Item {
                id: mainColumn
                objectName: "mainColumn"
                x: 0
                width: decide.maxColumnWidth < 0 ? geometry.columnRoom : Math.min(decide.maxColumnWidth, geometry.columnRoom)
                height: parent.height
                Behavior on width { MotionAnimation {} }

                ViewSlot {
                    id: page
                    objectName: "pageSlot"
                    anchors.fill: parent
                    view: decide.mainPage === "tab" ? "" : decide.mainPage
                    properties: decide.pageProperties
                }

                Column {
                    id: tabColumn
                    objectName: "tabColumn"
                    anchors.fill: parent
                    visible: decide.mainPage === "tab" && tabContent.offered

                    Item {
                        id: header
                        objectName: "tabHeader"
                        width: parent.width
                        height: headerText.implicitHeight + 14 + 12
                        Column {
                            id: headerText
                            x: 20
                            y: 14
                            width: parent.width - 40 - 8
                            spacing: 2
                            Text {
                                objectName: "tabSubtitle"
                                visible: decide.subtitle !== ""
                                text: decide.subtitle
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Theme.dimText
                            }
                            Text {
                                objectName: "tabTitle"
                                width: parent.width
                                text: decide.title
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 32
                                font.weight: Font.Medium
                                font.letterSpacing: -0.8
                                color: Theme.knob
                                maximumLineCount: 1
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 32 * 0.7
                            }
                        }
                    }
                    ViewSlot { view: "slot.nudgeBanner"; width: parent.width }
                    ViewSlot { view: "slot.liteProgress"; width: parent.width }
                    ScrollView {
                        id: scroll
                        width: parent.width
                        height: tabColumn.height - y
                        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        contentWidth: availableWidth
                        contentHeight: tabContent.height + 2 + (scrollsItself ? 0 : 24)
                        // A tab with its own list (scrollsItself) fills the view and scrolls alone.
                        readonly property bool scrollsItself: tabContent.item !== null && tabContent.item.scrollsItself === true
                        // Each tab visited is kept, hidden while another shows, so that
                        // coming back to it makes nothing anew.
                        Item {
                            id: tabContent
                            objectName: "tabContent"
                            x: 16
                            y: 2
                            width: scroll.availableWidth - 32
                            height: item ? item.height : 0
                            readonly property string view: decide.tabView
                            readonly property bool offered: (ViewRegistry.names, view !== "" && ViewRegistry.url(view).toString() !== "")
                            property Item shownSlot: null
                            readonly property QtObject item: shownSlot ? shownSlot.item : null

                            // Tabs are made only where the tab column shows.
                            property var kept: []
                            function keep() {
                                if (view === "" || decide.mainPage !== "tab" || kept.some(slot => slot.view === view))
                                    return
                                kept.push(keptSlot.createObject(tabContent, { view: view, width: tabContent.width }))
                            }
                            onViewChanged: {
                                keep()
                                if (item)
                                    appear.restart()
                            }
                            Connections {
                                target: decide
                                function onChanged() { tabContent.keep() }
                            }
                            Component.onCompleted: keep()

                            // Once the main screen has shown, the other offered tabs are
                            // made one after another in the background, so that the first
                            // visit to each finds it made.
                            function makeAhead() {
                                if (kept.some(slot => slot.status === Loader.Loading))
                                    return
                                const next = decide.tabs.map(tab => "tab." + tab).find(name => !kept.some(slot => slot.view === name))
                                if (next === undefined)
                                    ahead.stop()
                                else
                                    kept.push(keptSlot.createObject(tabContent, { view: next, width: tabContent.width }))
                            }
                            Timer {
                                id: ahead
                                interval: 1000
                                repeat: true
                                onTriggered: tabContent.makeAhead()
                            }
                            // Started by the screen's first frame, so that the start is not delayed.
                            Connections {
                                target: screen.branch === "app" ? screen.Window.window : null
                                enabled: !ahead.running && tabContent.kept.length < decide.tabs.length
                                function onFrameSwapped() { ahead.start() }
                            }

                            Component {
                                id: keptSlot
                                ViewSlot {
                                    id: kept
                                    readonly property bool shown: view === tabContent.view
                                    // Made in steps while hidden; a tab shown is finished at once.
                                    ahead: !shown
                                    properties: decide.tabPropertiesOf(view)
                                    visible: shown
                                    // Made at the column's width, then following it only while in
                                    // sight: a hidden tab is laid out again once it shows, not at
                                    // every change of the column (a desk page, the inspector, the
                                    // column's width animating).
                                    readonly property bool follows: shown && tabColumn.visible
                                    function follow() { if (follows) width = tabContent.width }
                                    onFollowsChanged: follow()
                                    Connections {
                                        target: tabContent
                                        function onWidthChanged() { kept.follow() }
                                    }
                                    onShownChanged: if (shown) tabContent.shownSlot = kept
                                    Component.onCompleted: {
                                        follow()
                                        if (shown)
                                            tabContent.shownSlot = kept
                                    }
                                    onLoaded: {
                                        const made = item
                                        made.width = Qt.binding(() => kept.width)
                                        made.height = Qt.binding(() => made.scrollsItself === true ? scroll.availableHeight - 2 : made.implicitHeight)
                                        if (shown)
                                            appear.restart()
                                    }
                                }
                            }
                            ParallelAnimation {
                                id: appear
                                NumberAnimation { target: tabContent; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
                                NumberAnimation { target: tabContent; property: "y"; from: 10; to: 2; duration: 250; easing.type: Easing.OutQuad }
                            }
                        }
                    }
                }
            }

            ViewSlot {
                id: inspectorSlot
                objectName: "inspectorSlot"
                // Made once the main screen first wants it, then kept.
                property bool made: false
                view: made || decide.inspectorShown ? "slot.inspector" : ""
                onLoaded: made = true
                x: parent.width - 330
                width: 330
                height: parent.height
                visible: geometry.inspector
                opacity: visible ? 1 : 0
                Behavior on opacity { MotionAnimation {} }
            }
        }
    }

    ViewSlot { view: "slot.coffeeWalker"; anchors.fill: parent }
    ViewSlot { view: "slot.demoBanner"; anchors.top: parent.top; anchors.horizontalCenter: parent.horizontalCenter }
}
