import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Messenger

// The new group screen: a title, the known people to tick, "Создать группу".
// The created room's map goes to `created`.
FocusScope {
    id: screen
    property QtObject app: null
    property var names: ({})
    property string me: ""
    signal created(var room)
    signal dismiss()
    implicitWidth: 480
    implicitHeight: 640

    NewChatGroupModel {
        id: group
        cloud: screen.app ? screen.app.cloud : null
        nav: screen.app ? screen.app.nav : null
        names: screen.names
        me: screen.me
        onCreated: (room) => screen.created(room)
    }
    function pal(usual, plain) { return Theme.plain ? plain : usual }
    readonly property color background: pal("#161826", "#0e1421")
    readonly property color ink: pal("#e9e9ed", "#e8ecf3")
    readonly property color muted: pal("#75798c", "#677187")
    readonly property color accent: pal("#9184d9", "#5c86d8")
    readonly property color fieldFill: pal("#1b1d29", "#141b2a")
    readonly property color letter: pal("#d2cefd", "#b9ccf4")
    readonly property color circle: pal("#2b2741", "#182441")
    readonly property color buttonText: pal("#161826", "#ffffff")

    Keys.onEscapePressed: event => { event.accepted = true; screen.dismiss() }
    Component.onCompleted: titleField.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: screen.background }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
        Column {
            id: column
            objectName: "newChatGroup"
            x: 20; y: 24
            width: scroller.width - 40
            spacing: 14

            Text {
                text: qsTranslate("Dunmar", "Новая группа")
                textFormat: Text.PlainText
                font: Theme.font(24, Font.Medium)
                color: screen.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            InputField {
                id: titleField
                objectName: "newGroupTitle"
                width: parent.width
                padding: 14
                font: Theme.font(16)
                color: screen.ink
                ground: screen.fieldFill
                placeholderText: qsTranslate("Dunmar", "Название, например «Продажи»")
                placeholderTextColor: screen.muted
                text: group.title
                Accessible.name: placeholderText
                onTextEdited: group.title = text
                Keys.onReturnPressed: group.create()
                Keys.onEnterPressed: group.create()
            }

            SectionLabel {
                label: group.caption
                color: screen.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: group.caption
            }

            Rectangle {
                width: parent.width
                height: candidates.height
                radius: 16
                color: screen.fieldFill
                Column {
                    id: candidates
                    x: 12
                    width: parent.width - 24
                    Repeater {
                        model: group.candidates
                        FlatButton {
                            id: row
                            required property var modelData
                            objectName: "newGroupMember_" + modelData.account
                            width: candidates.width
                            height: 50
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: modelData.name
                            Accessible.checkable: true
                            Accessible.checked: modelData.picked
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            Keys.onSpacePressed: clicked()
                            onClicked: group.toggle(modelData.account)
                            contentItem: Item {
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    radius: 10
                                    color: "transparent"
                                    border.width: row.visualFocus ? 2 : 0
                                    border.color: screen.accent
                                }
                                Rectangle {
                                    id: avatar
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 34; height: 34; radius: 17
                                    color: screen.circle
                                    Text {
                                        anchors.centerIn: parent
                                        text: row.modelData.letter
                                        textFormat: Text.PlainText
                                        font: Theme.font(14, Font.DemiBold)
                                        color: screen.letter
                                    }
                                }
                                Text {
                                    anchors.left: avatar.right
                                    anchors.leftMargin: 12
                                    anchors.right: mark.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.font(15)
                                    color: screen.ink
                                }
                                Symbol {
                                    id: mark
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: row.modelData.picked ? "checkmark.circle.fill" : "circle"
                                    size: 20
                                    color: row.modelData.picked ? screen.accent : screen.muted
                                }
                            }
                        }
                    }
                }
            }

            PressButton {
                id: createButton
                objectName: "newGroupCreate"
                scale_: 0.94
                width: parent.width
                height: 50
                enabled: group.canCreate
                opacity: group.ready ? 1 : 0.5
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: group.createLabel
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: group.create()
                background: Rectangle {
                    radius: 14
                    color: screen.accent
                    border.width: createButton.visualFocus ? 2 : 0
                    border.color: screen.ink
                }
                contentItem: Text {
                    text: group.createLabel
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Theme.font(16, Font.DemiBold)
                    color: screen.buttonText
                }
            }
        }
    }
}
