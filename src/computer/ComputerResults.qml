import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// Under the composer: the examples while nothing was asked yet, else the
// caption over the job cards the sheet's list draws below.
Column {
    id: results
    required property ComputerSheetModel sheet
    spacing: 8
    SheetPalette { id: pal }

    SectionLabel {
        visible: results.sheet.jobsCaptionShown
        label: qsTranslate("Dunmar", "Задачи")
        color: pal.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTranslate("Dunmar", "Задачи")
    }
    SectionLabel {
        visible: results.sheet.examplesShown
        label: qsTranslate("Dunmar", "Например")
        color: pal.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTranslate("Dunmar", "Например")
    }
    Flow {
        objectName: "examples"
        visible: results.sheet.examplesShown
        width: results.width
        spacing: 6
        Repeater {
            model: results.sheet.examplesShown ? results.sheet.examples : []
            delegate: PromptPill {
                required property string modelData
                label: results.sheet.pill(modelData, Theme.plain)
                onClicked: results.sheet.useExample(modelData)
            }
        }
    }
}
