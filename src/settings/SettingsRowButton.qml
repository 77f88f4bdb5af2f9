import QtQuick
import Dunmar.Kit
import Dunmar.Desktop

// One navigation row of the settings sidebar: icon tile, title and subtitle,
// counter and chevron; the card behind it marks the open page.
DeskButton {
    id: row
    required property var row_
    signal chosen(string title)
    property bool selected: row_.selected
    readonly property bool lit: selected
    objectName: "settingsRow_" + row_.title
    text: row_.title
    Accessible.description: row_.badge >= 1 ? row_.subtitle + ", " + row_.badge : row_.subtitle
    Accessible.checkable: true
    Accessible.checked: lit
    ringRadius: 12
    topPadding: 10
    bottomPadding: 10
    onClicked: row.chosen(row_.title)

    background: Rectangle {
        x: -8
        width: parent.width + 16
        radius: 12
        color: row.lit ? Theme.selectedFill : "transparent"
        border.width: row.lit ? 1 : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
        Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
    contentItem: Row {
        spacing: 12
        SettingsRowLabel {
            anchors.verticalCenter: parent.verticalCenter
            icon: row.row_.icon
            title: row.row_.title
            subtitle: row.row_.subtitle
            lit: row.lit
            strong: row.row_.badge >= 1
            textWidth: row.width - 30 - 12 - 12 - chevron.width - (counter.visible ? counter.width + 12 : 0)
        }
        // Made only for a row that counts something.
        Loader {
            id: counter
            active: row.row_.badge >= 1
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Rectangle {
                objectName: "settingsRowCounter"
                width: Math.max(19, digits.implicitWidth + 10)
                height: 19
                radius: 9.5
                color: Theme.accent
                Text {
                    id: digits
                    anchors.centerIn: parent
                    text: row.row_.badge
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.plain ? "white" : Theme.sheetBackground
                }
            }
        }
        Symbol {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            bold: true
            color: row.lit ? Theme.brandEnd : Theme.dimText
        }
    }
}
