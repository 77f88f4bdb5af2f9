import QtQuick
import Dunmar.Kit

// The work schedule in a cover of its own: the title and the schedule page.
Flickable {
    id: sheet
    objectName: "scheduleSheet"
    contentHeight: column.implicitHeight + 54
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Column {
        id: column
        x: 16; y: 24
        width: sheet.width - 32
        spacing: 18
        Text {
            text: qsTranslate("Dunmar", "График работы")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.Medium
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SchedulePage { width: parent.width }
    }
}
