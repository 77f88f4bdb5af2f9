import QtQuick
import Dunmar.Kit
import Dunmar.Model

Item {}
