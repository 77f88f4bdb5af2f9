import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The first step: the name others see on messages and tasks, then the work
// schedule, the editor of the tasks area, on a card.
Column {
    id: page
    objectName: "scheduleStep"
    property QtObject flow: null
    signal stepDone()
    spacing: 12

    Rectangle {
        width: page.width
        height: nameField.implicitHeight + 28
        radius: 16
        color: Theme.controlSurface
        InputField {
            id: nameField
            objectName: "onboardingName"
            x: 14; y: 14
            width: parent.width - 28
            text: page.flow ? page.flow.name : ""
            placeholderText: qsTranslate("Dunmar", "Как вас подписать")
            Accessible.name: qsTranslate("Dunmar", "Как вас подписать")
            onTextEdited: if (page.flow) page.flow.name = text
        }
    }
    Rectangle {
        width: page.width
        height: editor.implicitHeight + 28
        radius: 16
        color: Theme.controlSurface
        WorkScheduleEditor {
            id: editor
            x: 14; y: 14
            width: parent.width - 28
        }
    }
}
