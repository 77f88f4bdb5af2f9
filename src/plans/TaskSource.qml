import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// Where a task was said: its detail, the remark from the transcript and the
// button that plays that place of the recording.
Column {
    id: block
    required property QtObject app
    property alias meetingId: source.meetingId
    property alias taskId: source.taskId
    spacing: 10

    TaskSourceModel {
        id: source
        nav: app.nav
        meetings: app.meetings
    }

    Text {
        visible: source.detail !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: source.detail
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: Theme.font(13)
        color: Theme.secondaryText
    }
    Text {
        visible: source.noteShown
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTranslate("Dunmar", "В расшифровке это место не нашлось — посмотрите вкладку «Расшифровка».")
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: Theme.font(12)
        color: Theme.mutedText
    }
    Rectangle {
        visible: source.hasTurn
        width: parent.width
        height: quoteColumn.implicitHeight + 24
        radius: 12
        color: Theme.deepSurface
        Rectangle { x: 0; y: 12; width: 2; height: parent.height - 24; radius: 1; color: Theme.accent }
        Column {
            id: quoteColumn
            x: 12; y: 12
            width: parent.width - 24
            spacing: 6
            Row {
                spacing: 5
                Text { text: qsTranslate("Dunmar", "ИЗ РАЗГОВОРА"); textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; font.letterSpacing: 0.8; color: Theme.accent }
                Item { width: 4; height: 1 }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6; radius: 3; color: source.speakerColor !== undefined ? Theme.palette(source.speakerColor) : Theme.mutedText }
                Text { text: source.speakerName; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.secondaryText }
                Text { text: source.time; textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.mutedText }
            }
            Text {
                objectName: "taskQuote"
                width: parent.width
                wrapMode: Text.Wrap
                text: "«" + source.quote + "»"
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.font(13.5)
                color: Theme.primaryText
            }
        }
    }
    PressButton {
        id: listenButton
        objectName: "taskListen"
        visible: source.canListen
        scale_: 0.94
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: source.listenText
        onClicked: source.listen()
        Keys.onReturnPressed: source.listen()
        Keys.onSpacePressed: source.listen()
        contentItem: Rectangle {
            implicitWidth: listenRow.implicitWidth + 24
            implicitHeight: 32
            radius: 16
            color: Theme.controlSurface
            border.width: listenButton.activeFocus ? 2 : 0
            border.color: Theme.accent
            Row {
                id: listenRow
                anchors.centerIn: parent
                spacing: 4
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: source.listenIcon; size: 12; color: Theme.accent }
                Text { text: source.listenText; textFormat: Text.PlainText; font: Theme.font(12.5, Font.Medium); color: Theme.accent }
            }
        }
    }
}
