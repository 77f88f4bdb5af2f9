import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The recognition page: where speech is recognised, the own server's
// address, filler removal, call analysis and the filler words; below, the
// downloadable models.
Column {
    id: page
    required property QtObject app
    objectName: "recognitionPage"
    spacing: 18

    RecognitionPageModel {
        id: recognition
        settings: page.app.settings
    }

    readonly property color card: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
    readonly property color secondary: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
    readonly property color primary: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)

    Column {
        width: parent.width
        spacing: 8
        SectionLabel {
            x: 4
            label: qsTranslate("Dunmar", "Запись и распознавание")
            color: page.secondary
        }
        Rectangle {
            objectName: "recognitionCard"
            width: parent.width
            height: rows.implicitHeight + 8
            radius: 16
            color: page.card
            Behavior on height { enabled: !ViewEnvironment.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
            clip: true
            Column {
                id: rows
                x: 12; y: 4
                width: parent.width - 24

                OptionRow {
                    width: rows.width
                    height: implicitHeight + 20
                    title: qsTranslate("Dunmar", "Распознавание")
                    Item {
                        width: chips.width
                        height: chips.height
                        Row {
                            id: chips
                            objectName: "engineChips"
                            Repeater {
                                model: recognition.engines
                                delegate: SegmentChip {
                                    required property var modelData
                                    title: modelData.title
                                    chosen: modelData.chosen
                                    onChoose: recognition.setEngine(modelData.raw)
                                }
                            }
                        }
                        Rectangle { // the picker's outline
                            anchors.fill: chips
                            radius: 8
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(page.primary.r, page.primary.g, page.primary.b, 0.16)
                        }
                    }
                }
                RowDivider { width: rows.width }

                // The address field, made only while "Свой сервер" is chosen.
                Loader {
                    width: rows.width
                    active: recognition.serverShown
                    visible: active
                    sourceComponent: Item {
                        width: rows.width
                        height: address.height + 16
                        InputField {
                            id: address
                            objectName: "serverAddress"
                            y: 8
                            width: parent.width
                            height: Math.max(36, implicitHeight)
                            leftPadding: 10; rightPadding: 10; topPadding: 8; bottomPadding: 8
                            ground: Theme.plain ? Qt.rgba(11 / 255, 16 / 255, 27 / 255, 1) : Qt.rgba(18 / 255, 19 / 255, 27 / 255, 1)
                            font.family: Theme.monoFamily
                            font.pixelSize: 13
                            placeholderText: recognition.serverPlaceholder
                            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                            Accessible.name: qsTranslate("Dunmar", "Адрес сервера")
                            text: recognition.serverURL
                            onTextEdited: recognition.setServerURL(text)
                        }
                    }
                }

                SwitchRow {
                    width: rows.width
                    objectName: "removeFillersRow"
                    title: qsTranslate("Dunmar", "Убирать слова-паразиты")
                    subtitle: qsTranslate("Dunmar", "И самопоправки: «ой, нет»")
                    on: recognition.removeFillers
                    onToggle: on => recognition.setRemoveFillers(on)
                }
                RowDivider { width: rows.width }
                SwitchRow {
                    width: rows.width
                    objectName: "callAutoAnalyzeRow"
                    title: qsTranslate("Dunmar", "Разбирать звонки автоматически")
                    subtitle: qsTranslate("Dunmar", "Звонки в переписке пишутся для разбора с начала разговора. Собеседник видит отметку «Запись»")
                    on: recognition.callAutoAnalyze
                    onToggle: on => recognition.setCallAutoAnalyze(on)
                }
                RowDivider { width: rows.width }

                Column {
                    width: rows.width
                    topPadding: 10
                    bottomPadding: 10
                    spacing: 6
                    Text {
                        text: qsTranslate("Dunmar", "Слова-паразиты")
                        textFormat: Text.PlainText
                        font: Theme.font(12)
                        color: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Flow {
                        objectName: "fillerChips"
                        width: rows.width
                        spacing: 6
                        Repeater {
                            model: recognition.fillers
                            delegate: Rectangle {
                                required property string modelData
                                width: word.implicitWidth + 18
                                height: word.implicitHeight + 6
                                radius: 6
                                color: Theme.plain ? Qt.rgba(35 / 255, 44 / 255, 61 / 255, 1) : Qt.rgba(41 / 255, 43 / 255, 49 / 255, 1)
                                Rectangle { // the strike, in its own colour
                                    z: 1
                                    anchors.centerIn: word
                                    width: word.implicitWidth
                                    height: 1
                                    color: Theme.plain ? Qt.rgba(217 / 255, 112 / 255, 95 / 255, 1) : Qt.rgba(217 / 255, 122 / 255, 108 / 255, 1)
                                }
                                Text {
                                    id: word
                                    anchors.centerIn: parent
                                    text: modelData
                                    textFormat: Text.PlainText
                                    font: Theme.font(11.5)
                                    color: Theme.plain ? Qt.rgba(170 / 255, 180 / 255, 198 / 255, 1) : Qt.rgba(178 / 255, 182 / 255, 202 / 255, 1)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SpeechModelPage {
        width: parent.width
        app: page.app
    }

    // A title block with its switch, by mouse, Space or Return.
    component SwitchRow: Item {
        id: switchRow
        property string title
        property string subtitle
        property bool on
        signal toggle(bool on)
        height: Math.max(texts.implicitHeight, control.height) + 20
        TitleBlock {
            id: texts
            anchors.left: parent.left
            anchors.right: control.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            title: switchRow.title
            subtitle: switchRow.subtitle
        }
        OSwitch {
            id: control
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            Accessible.name: switchRow.title
            isOn: switchRow.on
            checked: isOn
            onClicked: {
                switchRow.toggle(isOn)
                isOn = Qt.binding(() => switchRow.on)
            }
            Keys.onSpacePressed: clicked()
            Keys.onReturnPressed: clicked()
        }
    }
}
