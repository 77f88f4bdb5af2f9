import QtQuick
import Dunmar.Kit
import Dunmar.Model
import Dunmar.App

// The application-wide covers of the root view. A cover whose view no area
// offers never comes up. Each view is handed the app model as `app`.
Item {
    id: covers
    objectName: "rootCovers"
    z: 2
    required property RootRouting routing

    component Cover: LayeredCover {
        property string view
        source: (ViewRegistry.names, ViewRegistry.url(view)) // follows the registry
        presented: want && source.toString() !== ""
        property bool want: false
        properties: ({ app: AppModel })
    }

    Cover {
        objectName: "cover.supportInbox"
        view: "cover.supportInbox"
        want: AppModel.supportInboxOpen
        onDismissed: AppModel.supportInboxOpen = false
    }
    Cover {
        objectName: "cover.developer"
        view: "cover.developer"
        want: AppModel.developerOpen
        onDismissed: AppModel.developerOpen = false
    }
    Cover {
        objectName: "cover.support"
        view: "cover.support"
        want: AppModel.supportOpen
        onDismissed: AppModel.supportOpen = false
    }
    Cover {
        objectName: "cover.trainAsk"
        view: "cover.trainAsk"
        want: AppModel.trainAskOpen
        properties: ({ app: AppModel, inTour: false })
        onDismissed: AppModel.trainAskOpen = false
    }
    Cover {
        objectName: "cover.handOff"
        view: "cover.handOff"
        want: AppModel.delegations !== null && (AppModel.delegations.handOffPending || AppModel.delegations.sharePending)
        onDismissed: {
            AppModel.delegations.dismissHandOff()
            AppModel.delegations.finishShare(false)
        }
    }
    Cover {
        objectName: "cover.person"
        view: "cover.person"
        want: routing.personOpen
        properties: ({ app: AppModel, personId: routing.personId })
        onDismissed: routing.closePerson()
    }
    Cover {
        objectName: "cover.nickFind"
        view: "cover.nickFind"
        want: AppModel.nickFind.id !== undefined
        properties: ({ app: AppModel, nick: AppModel.nickFind.nick || "", person: AppModel.nickFind.person || "" })
        onDismissed: AppModel.closeNickFind()
    }
    Cover {
        objectName: "cover.schedule"
        view: "cover.schedule"
        want: AppModel.scheduleDraft.shown
        onDismissed: AppModel.nav.clearScheduleDraft()
    }
    // Over whichever cover is up when it comes (the other covers stay at 50).
    Cover {
        objectName: "cover.planShare"
        view: "cover.planShare"
        z: 51
        want: AppModel.planHost.shareItems.length > 0
        onDismissed: AppModel.planHost.finishShare()
    }
    Cover {
        objectName: "cover.brief"
        view: "cover.brief"
        want: AppModel.planHost.briefOpen
        onDismissed: AppModel.planHost.closeBrief()
    }
    Cover {
        objectName: "cover.weekReport"
        view: "cover.weekReport"
        want: AppModel.nav.weekReportRoute
        onDismissed: AppModel.nav.weekReportRoute = false
    }
}
