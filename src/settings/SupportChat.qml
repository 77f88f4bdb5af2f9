import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The user's chat with support: the conversation the app model holds, the
// composer, and a load each time it shows. The same view over the root view
// and as the settings page.
Item {
    id: chat
    required property QtObject app
    objectName: "supportChat"
    readonly property alias model: decide

    SupportChatModel {
        id: decide
        conversation: chat.app.supportConversation
        navigation: chat.app.nav
    }
    Component.onCompleted: {
        list.positionViewAtEnd()
        decide.load()
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Column {
        id: header
        x: 20; y: 24
        width: parent.width - 40
        spacing: 4
        Text {
            text: decide.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Medium
            color: Theme.knob
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: decide.intro
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.mutedText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Column {
        objectName: "supportEmpty"
        visible: decide.empty
        anchors.horizontalCenter: parent.horizontalCenter
        y: header.y + header.height + 12 + 50
        spacing: 8
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "bubble.left.and.text.bubble.right"
            size: 28
            color: Theme.brandEnd
        }
        Text {
            text: decide.emptyText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.mutedText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    ListView {
        id: list
        objectName: "supportMessages"
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 12; bottom: composer.top }
        leftMargin: 16; rightMargin: 16; bottomMargin: 12
        clip: true
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        model: decide.rows
        // A grown conversation scrolls to its last message.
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
            width: list.width - 32
            row: modelData
            trailing: !modelData.fromOwner
            sender: modelData.fromOwner ? decide.sender : ""
        }
    }

    SupportComposer {
        id: composer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 16; rightMargin: 16 }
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
