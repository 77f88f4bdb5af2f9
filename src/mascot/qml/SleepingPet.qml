import QtQuick
import Dunmar.Mascot

// The user's mascot asleep in its nightcap, the sleep marks rising over it:
// framed size wide and 0.73 × size tall.
//   SleepingPet { size: 66 }
Item {
    id: pet
    property real size: 96

    implicitWidth: size
    implicitHeight: 0.73 * size

    Mascot {
        objectName: "sleepingFigure"
        anchors.centerIn: parent
        mood: "sleepy"
        size: pet.size
        interactive: true
        // The cap and the marks are drawn here.
        ownNightProps: true
    }
    Nightcap {
        size: pet.size
        x: pet.width - width - 0.12 * pet.size
        y: -0.12 * pet.size
    }
    SleepZs {
        size: pet.size
        phase: 0
        period: 2.4
        x: pet.width - width + 0.05 * pet.size
        y: -0.3 * pet.size
    }
}
