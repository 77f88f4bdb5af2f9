import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The least team tab: the people strip on top, until the team area brings
// its own tab.
FocusScope {
    id: tab
    implicitWidth: 420
    implicitHeight: strip.implicitHeight + 32
    PeopleStrip {
        id: strip
        focus: true
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
    }
}
