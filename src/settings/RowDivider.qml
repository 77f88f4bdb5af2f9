import QtQuick
import Dunmar.Kit

// The hairline between rows; a hidden one takes no space.
Rectangle {
    property bool hidden: false
    visible: !hidden
    height: hidden ? 0 : 1
    color: Theme.plain ? Qt.rgba(220 / 255, 230 / 255, 251 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    opacity: 0.06
}
