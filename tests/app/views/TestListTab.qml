import QtQuick

// A stand-in tab that scrolls its own list.
Item {
    objectName: "testListTab"
    readonly property bool scrollsItself: true
    implicitHeight: 5000
}
