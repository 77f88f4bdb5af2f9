import QtQuick
import Dunmar.Mascot

// The mascot step: the picker of the mascot area.
MascotPicker {
    objectName: "mascotStep"
    signal stepDone()
    implicitHeight: 520
}
