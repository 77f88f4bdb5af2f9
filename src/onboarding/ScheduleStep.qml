import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The work schedule step: the editor of the tasks area on a card.
Rectangle {
    objectName: "scheduleStep"
    signal stepDone()
    implicitHeight: editor.implicitHeight + 28
    radius: 16
    color: Theme.controlSurface
    WorkScheduleEditor {
        id: editor
        x: 14; y: 14
        width: parent.width - 28
    }
}
