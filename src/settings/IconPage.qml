import QtQuick
import Dunmar.Kit

// The app icon page: the kit's icon picker.
IconPicker {
    property QtObject app // handed to every settings page
    objectName: "iconPage"
}
