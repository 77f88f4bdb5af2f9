import QtQuick
import QtQuick.Controls
import Dunmar.Kit

Column {
    component EditField: TextField {
        required property string key
    }
    EditField { key: "phone" }
}
