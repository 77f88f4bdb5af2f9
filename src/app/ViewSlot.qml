import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The place of another area's view, filled from the view registry by name;
// empty while no area offers the view. The view is handed the app model as `app`.
Loader {
    id: slot
    property string view
    property var properties: ({})
    readonly property url viewUrl: (ViewRegistry.names, view === "" ? "" : ViewRegistry.url(view))
    readonly property bool offered: viewUrl.toString() !== ""
    function reload() {
        if (viewUrl.toString() === "") { source = ""; return }
        // The registry's names change as areas register; a view already
        // loaded from the same file keeps its state.
        if (source.toString() === viewUrl.toString() && status !== Loader.Error) return
        setSource(viewUrl, Object.assign({ app: AppModel }, properties))
    }
    onViewUrlChanged: Qt.callLater(reload)
    Component.onCompleted: reload()
}
