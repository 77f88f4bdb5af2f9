import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// One user's support thread as the support owner answers it: the owner's
// answers on the trailing side, the composer, and "Закрыть", which closes the
// thread on the back end and then the view.
Item {
    id: thread
    required property QtObject app
    required property string account
    required property string name
    required property string device
    objectName: "supportOwnerThread"
    readonly property alias model: decide
    signal dismiss()

    SupportOwnerThreadModel {
        id: decide
        cloud: thread.app.cloud
        navigation: thread.app.nav
        account: thread.account
        name: thread.name
        device: thread.device
        onFocusWanted: composer.takeFocus()
        onFinished: thread.dismiss()
    }
    Component.onCompleted: decide.load()

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Item {
        id: header
        x: 18; y: 22
        width: parent.width - 36
        height: Math.max(who.implicitHeight, close.implicitHeight) + 10
        Column {
            id: who
            width: parent.width - close.width - 12
            spacing: 2
            Text {
                width: parent.width
                text: decide.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 19
                font.weight: Font.Medium
                color: Theme.knob
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: decide.device
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.mutedText
            }
        }
        FlatButton {
            id: close
            objectName: "supportCloseThread"
            anchors { right: parent.right; verticalCenter: who.verticalCenter }
            Accessible.role: Accessible.Button
            Accessible.name: decide.closeTitle
            onClicked: decide.closeThread()
            contentItem: Row {
                spacing: 4
                Symbol { name: "checkmark.circle"; size: 14; color: Theme.brandEnd; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: decide.closeTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.brandEnd
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "supportOwnerMessages"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: composer.top }
        leftMargin: 14; rightMargin: 14; bottomMargin: 10
        clip: true
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        model: decide.rows
        property int seen: count
        onCountChanged: {
            if (count !== seen && count > 0)
                Qt.callLater(list.glideToEnd)
            seen = count
        }
        // To the last message along the quick ease.
        function glideToEnd() {
            const from = contentY
            positionViewAtEnd()
            const to = contentY
            if (ViewEnvironment.reduceMotion || from === to)
                return
            contentY = from
            glide.from = from
            glide.to = to
            glide.restart()
        }
        NumberAnimation { id: glide; target: list; property: "contentY"; duration: 250; easing.type: Easing.OutQuad }
        delegate: SupportBubble {
            required property var modelData
            width: list.width - 28
            row: modelData
            trailing: modelData.fromOwner
            textSize: 15
            vPad: 8
        }
    }

    SupportComposer {
        id: composer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 14; rightMargin: 14 }
        prompt: decide.prompt
        canSend: decide.canSend
        dimmed: decide.dimmed
        sending: decide.sending
        onTextChanged: decide.text = text
        onSend: decide.send()
        Connections {
            target: decide
            function onTextChanged() { if (composer.text !== decide.text) composer.text = decide.text }
        }
    }
}
