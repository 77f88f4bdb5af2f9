import QtQuick
import QtQuick.Window
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Llm
import Dunmar.Platform
import Dunmar.Calls

Window {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 980
    minimumHeight: 660
    visible: true
    title: "Dunmar"
    color: Theme.sheetBackground

    SettingValue {
        id: mascotStyle
        key: "mascotStyle"
        defaultValue: "capsule"
    }

    RootView {
        anchors.fill: parent
        // Below the minimised call's strip, so that nothing is hidden under it.
        anchors.topMargin: CallWindow.hostInset
        Behavior on anchors.topMargin { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        mascotStyle: mascotStyle.value
    }

    CallLayerLoader {}

    // The one-time cloud-consent card and the device-only alert.
    CloudConsentHost {}
}
