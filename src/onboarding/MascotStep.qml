import QtQuick
import Dunmar.Mascot

// The mascot step: the picker of the mascot area, at its full height (the
// flow's page scrolls it).
MascotPicker {
    objectName: "mascotStep"
    signal stepDone()
    implicitHeight: contentHeight
}
