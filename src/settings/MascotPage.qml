import QtQuick
import Dunmar.Mascot

// The mascot page: the picker of the mascot area.
MascotPicker {
    property QtObject app // handed to every settings page
    objectName: "mascotPage"
}
