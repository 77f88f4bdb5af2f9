import QtQuick
import Dunmar.Kit

// The drawn on/off switch with its own spring.
FlatButton {
    id: sw
    property bool isOn: false
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: isOn
    Accessible.description: isOn ? qsTranslate("Dunmar", "включено") : qsTranslate("Dunmar", "выключено")
    onClicked: {
        Haptics.lightImpact()
        isOn = !isOn
    }
    contentItem: Item {
        implicitWidth: 50
        implicitHeight: 30
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: sw.isOn ? Theme.brandStart : Theme.border
            Behavior on color { MotionColorAnimation { motion: Curves.spring(0.3, 0.62) } }
        }
        Rectangle {
            objectName: "knob"
            width: 26; height: 26; radius: 13
            y: 2
            x: 2 + (sw.isOn ? 20 : 0)
            color: Theme.knob
            Behavior on x { MotionAnimation { motion: Curves.spring(0.3, 0.62) } }
            Rectangle { // soft shadow under the knob
                z: -1
                anchors.fill: parent
                anchors.topMargin: 1
                anchors.bottomMargin: -1
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.25)
            }
        }
    }
}
