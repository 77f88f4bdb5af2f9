import QtQuick
import QtQuick.Templates as T

// The plain button: no tint, no background; the whole label rectangle takes taps.
T.AbstractButton {
    id: control
    padding: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    background: Item {}
}
