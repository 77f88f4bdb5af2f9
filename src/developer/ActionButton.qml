import QtQuick
import Dunmar.Kit

// The console's text button: Return and Enter press it as Space does.
TextButton {
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
