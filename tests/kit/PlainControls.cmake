# Fails when a QML file outside the kit draws one of Qt Quick Controls' own
# controls: those take the platform style (white boxes on the dark sheets),
# and the kit has its own for each. Containers that draw nothing of their own
# (StackView, ScrollView, Popup, Overlay) stay allowed.
# -DSOURCE_DIR=<tree> checks <tree>/src.
set(drawn
    AbstractButton BusyIndicator Button CheckBox CheckDelegate ComboBox DelayButton Dial Dialog
    DialogButtonBox Drawer Frame GroupBox ItemDelegate Label Menu MenuBar MenuItem MenuSeparator
    Page PageIndicator Pane ProgressBar RadioButton RadioDelegate RangeSlider RoundButton ScrollBar
    ScrollIndicator Slider SpinBox SplitView SwipeDelegate Switch SwitchDelegate TabBar TabButton
    TextArea TextField ToolBar ToolButton ToolSeparator ToolTip Tumbler)
list(JOIN drawn "|" names)

file(GLOB_RECURSE views RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.qml")
set(offenders "")
set(count 0)
foreach(path IN LISTS views)
    if(path MATCHES "^src/kit/")
        continue()
    endif()
    math(EXPR count "${count} + 1")
    file(STRINGS "${SOURCE_DIR}/${path}" imports REGEX "^[ \t]*import[ \t]+QtQuick\\.Controls([ \t]|$)")
    if(NOT imports)
        continue()
    endif()
    # Imported under a name, its types are named through it (`C.Button`).
    set(qualifier "")
    if(imports MATCHES "[ \t]as[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        set(qualifier "${CMAKE_MATCH_1}\\.")
    endif()
    # A type made (`Name {`), a component based on one (`component X: Name {`),
    # or an attached property of one (`ToolTip.text:`, `ScrollBar.vertical:`);
    # texts and comments are left out.
    set(pattern "(^|[^A-Za-z0-9_.])${qualifier}(${names})([ \t]*\\{|\\.[a-z][A-Za-z]*[ \t]*:)")
    file(STRINGS "${SOURCE_DIR}/${path}" lines REGEX "(${names})")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" line "${line}")
        string(REGEX REPLACE "//.*$" "" line "${line}")
        if(line MATCHES "${pattern}")
            list(APPEND offenders "${path}: draws the plain ${CMAKE_MATCH_2}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES offenders)
if(offenders)
    list(JOIN offenders "\n  " shown)
    message(FATAL_ERROR "controls not drawn by the kit:\n  ${shown}")
endif()
message(STATUS "${count} views checked")
