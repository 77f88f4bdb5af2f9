import QtQuick
import QtQuick.Controls
import Dunmar.Kit

PressButton {
    ToolTip.visible: hovered
    ToolTip.text: "Поделиться"
}
