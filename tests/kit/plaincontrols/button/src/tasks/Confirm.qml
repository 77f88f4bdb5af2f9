import QtQuick
import QtQuick.Controls
import Dunmar.Kit

Row {
    TextButton { text: "Отмена" }
    Button { text: "Удалить" }
}
