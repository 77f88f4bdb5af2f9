import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Dunmar.Kit

StackView {
    T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
    InputField { placeholderText: "TextField {" }
}
