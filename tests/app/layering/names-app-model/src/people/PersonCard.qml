import QtQuick

Item {
    property string title: AppModel.nav.title
}
