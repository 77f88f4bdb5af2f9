import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.Model
import Dunmar.App

// The window's content, bottom to top: background, the screen the app model
// asks for, the sheet host, the update banner, the failing-save line and the
// notice.
Item {
    id: root
    objectName: "rootView"
    property string mascotStyle: "capsule"

    RootRouting {
        id: routing
        mascotStyle: root.mascotStyle
        onContentTokenChanged: root.switchScreen()
    }

    // Which branch shows: the two AppScreen branches are separate instances.
    readonly property string branch: routing.branch
    readonly property string contentKey: branch + ":" + routing.contentToken
    property string shownKey: ""
    onContentKeyChanged: switchScreen()

    // A page (plan, settings) comes over the main screen of the same look,
    // which stays made beneath it and shows again when the page goes; any
    // other change replaces the whole stack.
    function switchScreen() {
        if (contentKey === shownKey)
            return
        shownKey = contentKey
        ViewEnvironment.nightNap = routing.nightNap
        const component = branch === "onboarding" ? onboarding : appScreen
        const properties = { key: contentKey, branch: branch }
        const still = ViewEnvironment.reduceMotion
        if (screens.depth === 0)
            screens.push(component, properties, StackView.Immediate)
        else if (branch === "page" && screens.depth === 1 && screens.currentItem.key === "app:" + routing.contentToken)
            screens.push(component, properties, still ? StackView.Immediate : StackView.PushTransition)
        else if (screens.depth === 2 && screens.get(0).key === contentKey)
            screens.pop(still ? StackView.Immediate : StackView.PopTransition)
        else
            screens.replace(null, component, properties, still ? StackView.Immediate : StackView.ReplaceTransition)
    }
    Component.onCompleted: switchScreen()

    Rectangle {
        objectName: "rootBackground"
        anchors.fill: parent
        color: Theme.sheetBackground
    }

    // A screen being replaced still shows while it leaves, but takes no input
    // and no focus: views in it that take the focus as they come would keep it
    // from the screen that replaces them, and lose it when they go.
    function current(status) { return status === StackView.Activating || status === StackView.Active }
    Component { id: appScreen; MainScreen { enabled: root.current(StackView.status) } }
    Component {
        id: onboarding
        ViewSlot {
            objectName: "onboardingSlot"
            property string key
            property string branch
            view: "screen.onboarding"
            enabled: root.current(StackView.status)
        }
    }

    StackView {
        id: screens
        objectName: "screenContent"
        anchors.fill: parent
        readonly property string shown: root.shownKey
        // Every change of screen fades the new one in over the old one.
        replaceEnter: enter
        replaceExit: exit
        pushEnter: enter
        pushExit: exit
        popEnter: enter
        popExit: exit
        Transition {
            id: enter
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
                NumberAnimation { property: "scale"; from: 0.985; to: 1; duration: 250; easing.type: Easing.OutQuad }
            }
        }
        Transition {
            id: exit
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250; easing.type: Easing.OutQuad }
                NumberAnimation { property: "scale"; from: 1; to: 0.985; duration: 250; easing.type: Easing.OutQuad }
            }
        }
    }

    // Full-screen covers, up while their request is set.
    RootCovers { anchors.fill: parent; routing: routing }

    SheetHost { anchors.fill: parent }

    ViewSlot {
        objectName: "updateBannerSlot"
        view: "slot.updateBanner"
        visible: routing.offersUpdates
        anchors { right: parent.right; bottom: parent.bottom }
        z: 4
    }

    // Above the covers and sheets too: it stays for as long as saves fail.
    SaveTroubleBanner {
        parent: root.Window.contentItem
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        z: 59
    }

    // Above the covers that areas put over the window (a notice or a link's
    // prompt may come while one is up).
    NoticeLayer {
        parent: root.Window.contentItem
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 60
    }

    PromptLayer { parent: root.Window.contentItem; anchors.fill: parent; z: 61 }

    // The audio picker of a call recording, up while the app model asks for it.
    FileDialog {
        id: callPicker
        title: qsTranslate("Dunmar", "Запись звонка")
        fileMode: FileDialog.OpenFile
        currentFolder: AppModel.callPickFolder
        nameFilters: AppModel.callFileFilters
        onAccepted: {
            AppModel.importingCall = false
            AppModel.importCallFile(selectedFile)
        }
        onRejected: AppModel.importingCall = false
    }
    Connections {
        target: AppModel
        function onImportingCallChanged() {
            if (AppModel.importingCall && !callPicker.visible)
                callPicker.open()
        }
    }
}
