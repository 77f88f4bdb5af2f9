import QtQuick
import Dunmar.Kit

// A stand-in view of one record (a plan, a person) for the root view's tests.
Item {
    objectName: "testRecord"
    property string meetingId
    property string personId
    signal dismiss()
    Text {
        anchors.centerIn: parent
        text: parent.meetingId + parent.personId
        color: Theme.primaryText
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }
}
