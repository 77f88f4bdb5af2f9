import QtQuick
import Dunmar.Kit

// A stand-in sheet content for the sheet host's tests.
Item {
    objectName: "testSheet"
    required property QtObject app // handed by the host
    property string reminderId
    property bool active
    property real cornerReserve: 0
    Text {
        anchors.centerIn: parent
        text: "Напоминание " + parent.reminderId
        color: Theme.primaryText
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }
}
