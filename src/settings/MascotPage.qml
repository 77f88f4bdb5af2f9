import QtQuick
import Dunmar.Mascot

// The mascot page: the picker of the mascot area.
MascotPicker {
    objectName: "mascotPage"
}
