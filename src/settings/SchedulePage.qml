import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The work schedule page: the editor on its card, and the note under it.
Column {
    property QtObject app // handed to every settings page
    objectName: "schedulePage"
    spacing: 18
    Rectangle {
        width: parent.width
        height: editor.implicitHeight + 28
        radius: 16
        color: Theme.controlSurface
        WorkScheduleEditor {
            id: editor
            x: 14; y: 14
            width: parent.width - 28
        }
    }
    Text {
        x: 4
        width: parent.width - 8
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: qsTranslate("Dunmar", "В выходной помощник не торопит с делами и не напоминает о просрочке. Коллеги видят график в вашей карточке.")
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.dimText
    }
}
