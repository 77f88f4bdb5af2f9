# A Debian package of the program, from the same install rules as `cmake --install`:
#   cpack -G DEB          (in the build folder)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dunmar)
set(CPACK_PACKAGE_VENDOR "Talvek")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personal and team work assistant")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dunmar developers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, qml6-module-qtquick-window, libqt6svg6, libopenblas0, dbus, xdg-utils, libglib2.0-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
include(CPack)
