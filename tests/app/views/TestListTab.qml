import QtQuick

// A stand-in tab that scrolls its own list.
Item {
    objectName: "testListTab"
    required property QtObject app // handed by the host
    readonly property bool scrollsItself: true
    implicitHeight: 5000
}
