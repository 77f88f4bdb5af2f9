import QtQuick
import QtQuick.Controls as C
import Dunmar.Kit

Row {
    ValueSlider {}
    C.Slider { from: 0.3; to: 1 }
}
