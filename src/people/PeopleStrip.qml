import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The people block other screens embed: whom to contact again, who is in the
// dossier, and how to add someone. A tap opens the person's card.
FocusScope {
    id: strip
    required property QtObject app
    objectName: "peopleStrip"
    property bool adding: false
    implicitWidth: 420
    implicitHeight: column.implicitHeight

    PeopleStripModel {
        id: stripModel
        store: app.people
        nav: app.nav
        cloud: app.cloud
    }
    readonly property alias model: stripModel

    Column {
        id: column
        width: parent.width
        spacing: 10

        // Header
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, addButton.implicitHeight)
            SectionLabel {
                id: title
                x: 4
                label: qsTranslate("Dunmar", "Люди")
                color: PeopleLook.muted
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Heading
                Accessible.name: qsTranslate("Dunmar", "Люди")
            }
            LabelButton {
                objectName: "peopleByNick"
                visible: stripModel.nicksAvailable
                anchors { right: addButton.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                text: qsTranslate("Dunmar", "По нику")
                symbol: "at"
                onClicked: app.openNickFind("")
            }
            LabelButton {
                id: addButton
                objectName: "peopleAdd"
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                text: qsTranslate("Dunmar", "Знакомство")
                symbol: "person.badge.plus"
                onClicked: strip.adding = true
            }
        }

        // Follow-ups that are due
        Repeater {
            model: stripModel.followUps
            delegate: PeopleButton {
                id: dueRow
                required property var personId
                required property string name
                required property string initials
                required property string followUpTitle
                required property string followUpSubtitle
                width: column.width
                text: followUpTitle
                ringRadius: 16
                onClicked: stripModel.open(personId)
                contentItem: Item {
                    implicitHeight: dueLine.implicitHeight + 24
                    Row {
                        id: dueLine
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        DossierAvatar {
                            size: 36
                            store: app.people
                            personId: dueRow.personId
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Column {
                            width: dueLine.width - 36 - 12 - 12 - chevron.width
                            spacing: 2
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: dueRow.followUpTitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: PeopleLook.primaryText
                            }
                            Text {
                                width: parent.width
                                text: dueRow.followUpSubtitle
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: PeopleLook.secondaryText
                            }
                            DunmarStatus {
                                store: app.people
                                personId: dueRow.personId
                                compact: true
                            }
                        }
                        Symbol {
                            id: chevron
                            name: "chevron.right"
                            size: 12
                            bold: true
                            color: PeopleLook.muted
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                background: Rectangle {
                    radius: 16
                    color: PeopleLook.card
                    border.width: 1
                    border.color: Qt.rgba(PeopleLook.warm.r, PeopleLook.warm.g, PeopleLook.warm.b, 0.4)
                }
            }
        }

        // People row
        Flickable {
            id: peopleRow
            objectName: "peopleRow"
            visible: !stripModel.empty
            width: parent.width
            height: visible ? row.implicitHeight : 0
            contentWidth: row.implicitWidth
            contentHeight: row.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: row
                leftPadding: 4
                rightPadding: 4
                spacing: 14
                Repeater {
                    model: stripModel.people
                    delegate: PeopleButton {
                        id: item
                        required property var personId
                        required property string name
                        required property string firstName
                        required property string accessibleValue
                        text: name
                        Accessible.description: accessibleValue
                        onClicked: stripModel.open(personId)
                        onActiveFocusChanged: if (activeFocus) {
                            // Keep the focused person in view.
                            const left = item.x, right = item.x + item.width
                            if (left < peopleRow.contentX)
                                peopleRow.contentX = left
                            else if (right > peopleRow.contentX + peopleRow.width)
                                peopleRow.contentX = right - peopleRow.width
                        }
                        contentItem: Column {
                            width: 58
                            spacing: 5
                            DossierAvatar {
                                size: 48
                                store: app.people
                                personId: item.personId
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Text {
                                width: 58
                                horizontalAlignment: Text.AlignHCenter
                                text: item.firstName
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                color: PeopleLook.icon
                            }
                        }
                    }
                }
            }
        }

        // The inviting card of an empty dossier
        PeopleButton {
            objectName: "peopleEmptyCard"
            visible: stripModel.empty
            width: parent.width
            text: qsTranslate("Dunmar", "Деловые знакомства")
            Accessible.description: qsTranslate("Dunmar", "Где познакомились, о чём говорили и когда написать снова")
            ringRadius: 16
            onClicked: strip.adding = true
            contentItem: Item {
                implicitHeight: emptyLine.implicitHeight + 24
                Row {
                    id: emptyLine
                    x: 12
                    width: parent.width - 24
                    spacing: 12
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        width: 38; height: 38; radius: 19
                        color: PeopleLook.tile
                        anchors.verticalCenter: parent.verticalCenter
                        Symbol { anchors.centerIn: parent; name: "person.2.wave.2"; size: 17; color: PeopleLook.accent }
                    }
                    Column {
                        width: emptyLine.width - 50
                        spacing: 2
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: qsTranslate("Dunmar", "Деловые знакомства")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: PeopleLook.primaryText
                        }
                        Text {
                            width: parent.width
                            text: qsTranslate("Dunmar", "Где познакомились, о чём говорили и когда написать снова")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: PeopleLook.secondaryText
                        }
                    }
                }
            }
            background: Rectangle { radius: 16; color: PeopleLook.card }
        }
    }

    // The new acquaintance cover, over the whole window.
    LayeredCover {
        id: addCover
        objectName: "acquaintanceCover"
        parent: strip.Window.window ? strip.Window.window.contentItem : strip
        presented: strip.adding
        source: Qt.resolvedUrl("AcquaintanceSheet.qml")
        properties: ({ app: strip.app })
        onDismissed: {
            strip.adding = false
            addButton.forceActiveFocus(Qt.OtherFocusReason)
        }
    }
}
