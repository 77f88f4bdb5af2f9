import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The place of another area's view, filled from the view registry by name;
// empty while no area offers the view. The view is made anew when the name
// or the properties change (another record); a registry change that leaves
// its file as it was keeps it and its state. The view is handed the app
// model as `app`, always at its creation. While `ahead`, it is made in steps
// in the background.
StepLoader {
    id: slot
    property string view
    property var properties: ({})
    readonly property url viewUrl: (ViewRegistry.names, view === "" ? "" : ViewRegistry.url(view))
    readonly property bool offered: viewUrl.toString() !== ""

    HostedView {
        id: hosted
        open: true
        source: slot.viewUrl
        properties: slot.properties
        onMake: (source, properties) => slot.make(source, Object.assign({ app: AppModel }, properties))
    }
    onStatusChanged: if (status === Loader.Error) hosted.failed()
}
