import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Desktop
import Dunmar.Onboarding.Models

// The first-run flow: a welcome line, the step's title and text, the step's
// page (scrolled, with its bar, when the window is short; the control under the
// keyboard's focus is kept in sight), and the buttons that move between steps.
// A replay from the settings can be left by its close control or Escape.
Item {
    id: screen
    required property QtObject app
    objectName: "onboardingScreen"
    readonly property alias flow: flow

    OnboardingFlow { id: flow; navigation: app.nav; preferences: app.settings; services: app }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Keys.onEscapePressed: flow.leave()
    Shortcut {
        sequence: StandardKey.Cancel
        context: Qt.WindowShortcut
        enabled: flow.canLeave
        onActivated: flow.leave()
    }

    DeskButton {
        id: closeButton
        objectName: "onboardingClose"
        visible: flow.canLeave
        anchors { right: parent.right; rightMargin: 18; top: parent.top; topMargin: 14 }
        text: flow.leaveTitle
        ringRadius: 15
        contentItem: Rectangle {
            implicitWidth: closeRow.implicitWidth + 24
            implicitHeight: 30
            radius: 15
            color: Theme.controlSurface
            border.width: 1
            border.color: Theme.line
            Row {
                id: closeRow
                anchors.centerIn: parent
                spacing: 6
                Symbol { name: "xmark"; size: 11; font.weight: Font.Bold; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: flow.leaveTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        onClicked: flow.leave()
    }

    Column {
        id: head
        x: (parent.width - width) / 2
        y: 36
        width: Math.min(620, parent.width - 48)
        spacing: 6
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "onboardingWelcome"
            text: flow.welcome
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.mutedText
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "onboardingTitle"
            width: parent.width
            text: flow.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.weight: Font.Medium
            font.letterSpacing: -0.6
            color: Theme.knob
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: flow.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.secondaryText
        }
    }

    Flickable {
        id: body
        anchors { top: head.bottom; topMargin: 22; bottom: foot.top; bottomMargin: 16 }
        x: head.x
        width: head.width
        clip: true
        contentHeight: step.height
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ThinScrollBar {
            objectName: "onboardingScrollBar"
            parent: body.parent
            x: body.x + body.width + 6
            y: body.y
            height: body.height
            policy: T.ScrollBar.AlwaysOn
        }
        Loader {
            id: step
            objectName: "onboardingStep"
            width: body.width
            height: item ? item.implicitHeight : 0
            source: flow.stepSource
            onLoaded: if (item.flow !== undefined) item.flow = flow
        }
        Connections {
            target: step.item
            ignoreUnknownSignals: true
            function onStepDone() { flow.next() }
        }
    }

    Row {
        id: foot
        anchors { bottom: parent.bottom; bottomMargin: 28 }
        x: head.x
        width: head.width
        spacing: 12
        layoutDirection: Qt.LeftToRight

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "onboardingProgress"
            width: parent.width - 12 * 2 - backButton.width - nextButton.width
            anchors.verticalCenter: parent.verticalCenter
            text: flow.progress
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.dimText
        }
        DeskButton {
            id: backButton
            objectName: "onboardingBack"
            visible: flow.canGoBack
            width: visible ? implicitWidth : 0
            text: flow.backTitle
            ringRadius: 12
            leftPadding: 18; rightPadding: 18; topPadding: 11; bottomPadding: 11
            background: Rectangle { radius: 12; color: Theme.line }
            contentItem: Text {
                text: flow.backTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.knob
            }
            onClicked: flow.back()
        }
        DeskButton {
            id: nextButton
            objectName: "onboardingNext"
            text: flow.nextTitle
            focus: true
            ringRadius: 12
            leftPadding: 22; rightPadding: 22; topPadding: 11; bottomPadding: 11
            background: Rectangle { radius: 12; color: Theme.accent }
            contentItem: Text {
                text: flow.nextTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.onAccent
            }
            onClicked: flow.next()
        }
    }

    // Tab into a control below the fold scrolls it into sight.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const item = screen.Window.activeFocusItem
            let inside = item
            while (inside && inside !== step)
                inside = inside.parent
            if (!inside || item === step)
                return
            const top = item.mapToItem(body.contentItem, 0, 0).y
            body.contentY = flow.revealY(body.contentY, body.height, body.contentHeight, top, top + item.height, 12)
        }
    }

    Component.onCompleted: nextButton.forceActiveFocus()
}
