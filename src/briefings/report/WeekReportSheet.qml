import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Briefings.Report.Models

// The week report in two columns: the span, the model's summary and the
// focus steps on the left; the figures, the people and the two exports on
// the right.
FocusScope {
    id: sheet
    required property QtObject app
    signal dismiss()
    focus: true
    readonly property bool plain: Theme.plain
    function tone(name) { return ReportLook.tone(name, sheet.plain) }

    WeekReportSheetModel {
        id: report
        objectName: "weekReportModel"
        host: sheet.app ? sheet.app.weekReportHost : null
    }
    Component.onCompleted: report.open()
    Keys.onEscapePressed: report.shareItems.length > 0 ? report.finishShare() : sheet.dismiss()

    Rectangle { anchors.fill: parent; color: sheet.tone("page") }

    Flickable {
        id: scroller
        objectName: "weekReportScroll"
        anchors.fill: parent
        contentHeight: columns.implicitHeight + 18 + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }

        Row {
            id: columns
            x: 32; y: 18
            width: scroller.width - 64
            spacing: 32

            Column {
                id: left
                width: 430
                spacing: 16

                Item {
                    width: parent.width
                    height: Math.max(titles.implicitHeight, 56)
                    Column {
                        id: titles
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            text: qsTranslate("Dunmar", "Неделя")
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            font: Theme.font(26, Font.Medium)
                            color: sheet.tone("primary")
                        }
                        Text {
                            objectName: "weekReportRange"
                            Accessible.role: Accessible.StaticText; Accessible.name: text
                            text: report.range
                            textFormat: Text.PlainText
                            font: Theme.font(13)
                            color: sheet.tone("secondary")
                        }
                    }
                    Mascot {
                        objectName: "weekReportMascot"
                        visible: report.mascotShown
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        size: 70
                        height: 56
                        mood: report.loading ? "thinking" : "proud"
                        interactive: false
                        Accessible.ignored: true
                    }
                }

                FadeUp {
                    delay: 0.08
                    width: parent.width
                    height: summaryCard.height
                    Rectangle {
                        id: summaryCard
                        objectName: "weekSummaryCard"
                        width: left.width
                        height: summaryColumn.implicitHeight + 28
                        radius: 16
                        color: sheet.tone("card")
                        Column {
                            id: summaryColumn
                            x: 14; y: 14
                            width: parent.width - 28
                            spacing: 10
                            Item {
                                width: parent.width
                                height: Math.max(summaryLabel.implicitHeight, rebuild.implicitHeight)
                                SectionLabel {
                                    id: summaryLabel
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: qsTranslate("Dunmar", "Итоги недели")
                                    color: sheet.tone("tertiary")
                                }
                                FlatButton {
                                    id: rebuild
                                    objectName: "weekReportRebuild"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: report.showsRebuild
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTranslate("Dunmar", "Пересобрать")
                                    onClicked: report.rebuild()
                                    Keys.onReturnPressed: report.rebuild()
                                    Keys.onSpacePressed: report.rebuild()
                                    contentItem: Row {
                                        spacing: 4
                                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "arrow.clockwise"; size: 12; color: sheet.tone("accent") }
                                        Text {
                                            text: rebuild.Accessible.name
                                            textFormat: Text.PlainText
                                            font: Theme.font(12, Font.Medium)
                                            color: sheet.tone("accent")
                                        }
                                    }
                                }
                            }
                            Row {
                                objectName: "weekReportWaiting"
                                visible: report.card === WeekReportSheetModel.Waiting
                                topPadding: 4; bottomPadding: 4
                                spacing: 8
                                Spinner { anchors.verticalCenter: parent.verticalCenter; size: 14; lineWidth: 1.6 }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Dunmar", "Подвожу итоги…")
                                    Accessible.role: Accessible.StaticText; Accessible.name: text
                                    textFormat: Text.PlainText
                                    font: Theme.font(13)
                                    color: sheet.tone("secondary")
                                }
                            }
                            Text {
                                objectName: "weekReportFailed"
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                visible: report.card === WeekReportSheetModel.Failed
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: qsTranslate("Dunmar", "Модель не ответила — цифры посчитаны на устройстве. Попробуйте пересобрать.")
                                textFormat: Text.PlainText
                                font: Theme.font(13)
                                color: sheet.tone("amber")
                            }
                            Text {
                                objectName: "weekReportNoModel"
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                visible: report.card === WeekReportSheetModel.NoModel
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: qsTranslate("Dunmar", "Итоги словами пишет языковая модель, а ей здесь не из чего ответить. Скачайте Дунмар Лайт (Настройки → Дунмар Лайт) или разрешите облачный ИИ (Настройки → Конфиденциальность). Цифры ниже посчитаны на устройстве и без неё.")
                                textFormat: Text.PlainText
                                font: Theme.font(13)
                                color: sheet.tone("secondary")
                            }
                            TextEdit {
                                objectName: "weekReportSummary"
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                visible: report.card === WeekReportSheetModel.Shown
                                width: parent.width
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                text: report.summaryText
                                textFormat: TextEdit.PlainText
                                font: Theme.font(14.5)
                                color: sheet.tone("primary")
                                selectionColor: Theme.selectedFill
                            }
                            Text {
                                objectName: "weekReportStamp"
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                visible: report.card === WeekReportSheetModel.Shown
                                text: report.stamp
                                textFormat: Text.PlainText
                                font: Theme.font(11)
                                color: sheet.tone("tertiary")
                            }
                        }
                    }
                }

                FadeUp {
                    delay: 0.14
                    width: parent.width
                    height: focusBlock.visible ? focusBlock.height : 0
                    visible: report.showsFocus
                    Column {
                        id: focusBlock
                        objectName: "weekReportFocus"
                        visible: report.showsFocus
                        width: left.width
                        spacing: 8
                        SectionLabel {
                            label: qsTranslate("Dunmar", "Фокус на следующую неделю")
                            color: sheet.tone("tertiary")
                            Accessible.role: Accessible.StaticText; Accessible.name: text
                        }
                        Rectangle {
                            width: parent.width
                            height: steps.implicitHeight
                            radius: 16
                            color: sheet.tone("card")
                            Column {
                                id: steps
                                x: 12
                                width: parent.width - 24
                                Repeater {
                                    model: report.focus
                                    Item {
                                        id: step
                                        required property string modelData
                                        required property int index
                                        width: steps.width
                                        height: stepRow.implicitHeight + 18
                                        Row {
                                            id: stepRow
                                            y: 9
                                            spacing: 10
                                            Rectangle {
                                                width: 22; height: 22; radius: 11
                                                color: sheet.tone("badge")
                                                Text {
                                                    anchors.centerIn: parent
                                                    text: step.index + 1
                                                    textFormat: Text.PlainText
                                                    font.family: Theme.monoFamily
                                                    font.weight: Font.Medium
                                                    font.pointSize: 12
                                                    color: sheet.tone("badgeInk")
                                                }
                                            }
                                            TextEdit {
                                                objectName: "weekReportStep"
                                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                                topPadding: 2
                                                width: step.width - 32
                                                readOnly: true
                                                selectByMouse: true
                                                wrapMode: TextEdit.Wrap
                                                text: step.modelData
                                                textFormat: TextEdit.PlainText
                                                font: Theme.font(14)
                                                color: sheet.tone("primary")
                                            }
                                        }
                                        Rectangle {
                                            visible: step.index < report.focus.length - 1
                                            x: 32; width: parent.width - 32
                                            anchors.bottom: parent.bottom
                                            height: 1
                                            color: sheet.tone("separator")
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: right
                width: columns.width - left.width - columns.spacing
                topPadding: 6
                spacing: 16

                FadeUp {
                    delay: 0.12
                    width: parent.width
                    height: numbers.implicitHeight
                    Column {
                        id: numbers
                        width: right.width
                        spacing: 8
                        Item {
                            width: parent.width
                            height: Math.max(numbersLabel.implicitHeight, numbersNote.implicitHeight)
                            SectionLabel { id: numbersLabel; label: qsTranslate("Dunmar", "Цифры недели"); color: sheet.tone("tertiary") }
                            Text {
                                id: numbersNote
                                anchors.right: parent.right
                                anchors.baseline: numbersLabel.baseline
                                text: qsTranslate("Dunmar", "к прошлой неделе на этот час")
                                textFormat: Text.PlainText
                                font: Theme.font(11)
                                color: sheet.tone("dim")
                            }
                        }
                        WeekActivityCard { width: parent.width; report: report }
                        Grid {
                            objectName: "weekReportTiles"
                            columns: 2
                            columnSpacing: 10
                            rowSpacing: 10
                            // By position, so a changed week keeps the tiles and their figures roll.
                            Repeater {
                                model: report.tiles.length
                                WeekStatTile {
                                    required property int index
                                    width: (numbers.width - 10) / 2
                                    tile: report.tiles[index]
                                    letters: report.letters
                                }
                            }
                        }
                    }
                }

                FadeUp {
                    delay: 0.18
                    width: parent.width
                    visible: report.people.length > 0
                    height: visible ? peopleSection.implicitHeight : 0
                    Column {
                        id: peopleSection
                        objectName: "weekReportPeople"
                        width: right.width
                        spacing: 8
                        SectionLabel { label: qsTranslate("Dunmar", "Поручения по людям"); color: sheet.tone("tertiary") }
                        Rectangle {
                            width: parent.width
                            height: rows.implicitHeight
                            radius: 16
                            color: sheet.tone("card")
                            Column {
                                id: rows
                                x: 14
                                width: parent.width - 28
                                Repeater {
                                    model: report.people
                                    Item {
                                        id: personRow
                                        objectName: "weekPersonRow"
                                        required property var modelData
                                        width: rows.width
                                        height: Math.max(personName.implicitHeight, doneText.implicitHeight) + 18
                                        Text {
                                            id: personName
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: Math.max(0, parent.width - counts.implicitWidth - 8 - 6)
                                            text: personRow.modelData.name
                                            Accessible.role: Accessible.StaticText; Accessible.name: text
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font: Theme.font(14)
                                            color: sheet.tone("primary")
                                        }
                                        Row {
                                            id: counts
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 6
                                            Text {
                                                id: doneText
                                                text: personRow.modelData.done
                                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                                textFormat: Text.PlainText
                                                font: Theme.font(12)
                                                color: sheet.tone(personRow.modelData.doneColor)
                                            }
                                            Text {
                                                visible: text !== ""
                                                text: personRow.modelData.open
                                                textFormat: Text.PlainText
                                                font: Theme.font(12)
                                                color: sheet.tone("secondary")
                                            }
                                            Text {
                                                visible: text !== ""
                                                text: personRow.modelData.late
                                                textFormat: Text.PlainText
                                                font: Theme.font(12)
                                                color: sheet.tone("coral")
                                            }
                                        }
                                        Rectangle {
                                            visible: personRow.modelData.separator
                                            anchors.bottom: parent.bottom
                                            width: parent.width
                                            height: 1
                                            color: sheet.tone("separator")
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                FadeUp {
                    delay: 0.22
                    width: parent.width
                    height: 48
                    Row {
                        width: right.width
                        spacing: 10
                        PressButton {
                            id: textButton
                            objectName: "weekReportShareText"
                            width: parent.width - pdfButton.width - 10
                            scale_: 0.97
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTranslate("Dunmar", "Отправить текстом")
                            onClicked: report.shareText()
                            Keys.onReturnPressed: report.shareText()
                            Keys.onSpacePressed: report.shareText()
                            contentItem: Rectangle {
                                implicitHeight: 48
                                radius: 14
                                color: sheet.tone("strong")
                                border.width: textButton.activeFocus ? 2 : 0
                                border.color: sheet.tone("accent")
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "square.and.arrow.up"; size: 14.5; color: sheet.tone("onStrong") }
                                    Text { text: textButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(14.5, Font.DemiBold); color: sheet.tone("onStrong") }
                                }
                            }
                        }
                        PressButton {
                            id: pdfButton
                            objectName: "weekReportSharePDF"
                            width: Math.min(140, parent.width / 2)
                            scale_: 0.97
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTranslate("Dunmar", "PDF")
                            onClicked: report.sharePDF()
                            Keys.onReturnPressed: report.sharePDF()
                            Keys.onSpacePressed: report.sharePDF()
                            contentItem: Rectangle {
                                implicitHeight: 48
                                radius: 14
                                color: sheet.tone("raised")
                                border.width: pdfButton.activeFocus ? 2 : 0
                                border.color: sheet.tone("accent")
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "doc.richtext"; size: 14.5; color: sheet.tone("primary") }
                                    Text { text: pdfButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(14.5, Font.Medium); color: sheet.tone("primary") }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The report's text or file, once asked for.
    Rectangle {
        anchors.fill: parent
        visible: report.shareItems.length > 0
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: report.finishShare() }
        ShareSheet {
            objectName: "weekReportShareSheet"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: report.shareItems
            subject: qsTranslate("Dunmar", "Отчёт недели")
            visible: parent.visible
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => report.finishShare()
        }
    }
}
