# Helpers shared by every area of the tree.
#
#   dunmar_add_library(<target> [OPTIMISED] URI <Dunmar.X> [QML_FILES ...] SOURCES ... [LIBS ...])
#     A library for one area (${DUNMAR_LIBRARY_TYPE}). With URI it is also a
#     QML module of every program that calls dunmar_link_qml(): static, through
#     its imported plug-in; shared, by loading the library, which registers it.
#     Debug builds compile it without optimisation, even with the sanitizer
#     build's -O1 (a quarter off the libraries' build, a few percent on their
#     tests); OPTIMISED keeps the build's flags for a library that computes
#     (painting, audio).
#
#   dunmar_add_test(<name> SOURCES ... LIBS ... [DBUS] [QML])
#     A GoogleTest executable registered as one CTest test. DBUS runs it inside
#     its own dbus-run-session; QML links the QML plug-ins of the whole tree.
#
#   dunmar_link_qml(<target>)
#     Links every QML module of the tree into a program and imports the plug-ins.
#
#   dunmar_add_view(<name> <URI> <File.qml>)
#     Offers one view of an area to the shell by name (a tab, a desk page, a
#     cover, a slot): the program's ViewRegistry then knows it. A view whose
#     area has not landed is never registered, and the shell leaves it out.

include(GoogleTest)

# Every test's time limit is multiplied by this factor: scripts/test.sh sets it
# from the machine's cores, its load and the sanitizers.
set(DUNMAR_TIMEOUT_SCALE 1 CACHE STRING "Factor of every test's time limit")
find_package(GTest REQUIRED)

define_property(GLOBAL PROPERTY DUNMAR_QML_PLUGINS
    BRIEF_DOCS "QML plug-in targets of the tree" FULL_DOCS "Plug-in target;class pairs")
define_property(GLOBAL PROPERTY DUNMAR_VIEWS
    BRIEF_DOCS "Views offered to the shell" FULL_DOCS "Name;URL pairs")

function(dunmar_add_view name uri file)
    string(REPLACE "." "/" uri_path "${uri}")
    set_property(GLOBAL APPEND PROPERTY DUNMAR_VIEWS "${name}" "qrc:/qt/qml/${uri_path}/${file}")
endfunction()

# The QML compiler turns each view into C++ ahead of time, which costs a third
# of a build; the test builds leave the views to the engine at run time.
option(DUNMAR_QML_CACHEGEN "Compile the QML views ahead of time" ON)

# The test builds link the areas as shared libraries: each of some hundred
# test programs then holds its own code only, where static copies of the tree
# took over 20 GB under the sanitizers. The program itself stays one file.
# Shared, they sit in lib/dunmar/ beside the plug-ins, in the build folder as
# installed, and the program and each library find them from their own folder.
option(DUNMAR_SHARED_LIBS "Build the areas as shared libraries" OFF)
if(DUNMAR_SHARED_LIBS)
    set(DUNMAR_LIBRARY_TYPE SHARED)
    set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/dunmar)
    set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib/dunmar;$ORIGIN")
    # A QML module's library is needed for what it registers, not for
    # symbols: the linker must not drop it (Debian's gcc passes --as-needed
    # unless sanitizing).
    add_link_options(LINKER:--no-as-needed)
else()
    set(DUNMAR_LIBRARY_TYPE STATIC)
endif()

# A library of ours that the program loads goes into the package with it.
function(dunmar_install_library target)
    if(DUNMAR_SHARED_LIBS)
        install(TARGETS ${target} LIBRARY DESTINATION lib/dunmar)
    endif()
endfunction()

function(dunmar_add_library target)
    cmake_parse_arguments(ARG "OPTIMISED" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS" ${ARGN})
    qt_add_library(${target} ${DUNMAR_LIBRARY_TYPE})
    if(NOT ARG_OPTIMISED)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
        if(DUNMAR_AREA_PCH)
            target_precompile_headers(${target} REUSE_FROM dunmar_area_pch)
        endif()
    endif()
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    dunmar_install_library(${target})
    if(ARG_URI)
        string(REPLACE "." "_" plugin_class "${ARG_URI}")
        string(REPLACE "." "/" uri_path "${ARG_URI}")
        set(options "")
        if(NOT DUNMAR_QML_CACHEGEN)
            list(APPEND options NO_CACHEGEN)
        endif()
        if(DUNMAR_SHARED_LIBS)
            list(APPEND options NO_PLUGIN)
        endif()
        qt_add_qml_module(${target}
            URI ${ARG_URI}
            VERSION 1.0
            ${options}
            RESOURCE_PREFIX /qt/qml
            OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
            QML_FILES ${ARG_QML_FILES}
            RESOURCES ${ARG_RESOURCES}
        )
        if(DUNMAR_SHARED_LIBS)
            set_property(GLOBAL APPEND PROPERTY DUNMAR_QML_PLUGINS "${target}" "-")
        else()
            set_property(GLOBAL APPEND PROPERTY DUNMAR_QML_PLUGINS "${target}plugin" "${plugin_class}Plugin")
        endif()
    endif()
endfunction()

function(_dunmar_finish_qml target)
    get_property(pairs GLOBAL PROPERTY DUNMAR_QML_PLUGINS)
    set(body "// Generated: the QML modules of the tree and the views they offer.\n#include <QtQml/qqmlextensionplugin.h>\n")
    set(libs "")
    list(LENGTH pairs n)
    if(n GREATER 0)
        math(EXPR last "${n} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET pairs ${i} plugin_target)
            list(GET pairs ${j} plugin_class)
            if(NOT plugin_class STREQUAL "-")
                string(APPEND body "Q_IMPORT_QML_PLUGIN(${plugin_class})\n")
            endif()
            list(APPEND libs ${plugin_target})
        endforeach()
    endif()
    get_property(views GLOBAL PROPERTY DUNMAR_VIEWS)
    string(APPEND body "#include \"kit/ViewRegistry.h\"\nnamespace {\nconst bool dunmarViews = dunmar::ViewRegistry::offer({\n")
    list(LENGTH views nv)
    if(nv GREATER 0)
        math(EXPR last "${nv} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET views ${i} view_name)
            list(GET views ${j} view_url)
            string(APPEND body "    {QStringLiteral(\"${view_name}\"), QStringLiteral(\"${view_url}\")},\n")
        endforeach()
    endif()
    string(APPEND body "});\n}\n")
    set(file "${CMAKE_BINARY_DIR}/qml_imports/${target}_qml_imports.cpp")
    file(GENERATE OUTPUT "${file}" CONTENT "${body}")
    target_sources(${target} PRIVATE "${file}")
    target_link_libraries(${target} PRIVATE ${libs} dunmar_kit)
endfunction()

function(dunmar_link_qml target)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _dunmar_finish_qml \"${target}\")")
endfunction()

# COST: about how many seconds the test takes under the sanitizers, so that
# ctest starts the longest first even without times of an earlier run.
# A test's own code is built without optimisation in Debug builds, which cuts
# its compile time by a third; OPTIMISED keeps the build's flags (the sanitizer
# build's -O1) for tests whose own code computes (reference engines, real-time
# capture).
# Under the sanitizers a test's own code leaves their checks out: UndefinedBehavior-
# Sanitizer's (the pointer checks alone were a tenth of the test programs' build,
# the rest another eighth) and AddressSanitizer's (a quarter of a test file's
# compile). The code under test keeps every check, its runtime is linked in and
# watches every allocation, and a null pointer still faults. Test code that asks
# whether it runs under AddressSanitizer sees DUNMAR_ADDRESS_SANITIZER_BUILD.
set(DUNMAR_TEST_OWN_CHECKS_OFF "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
    list(APPEND DUNMAR_TEST_OWN_CHECKS_OFF -fno-sanitize=undefined)
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    list(APPEND DUNMAR_TEST_OWN_CHECKS_OFF -fno-sanitize=address -DDUNMAR_ADDRESS_SANITIZER_BUILD)
endif()
# The shared precompiled headers of the areas (src/) and of the tests
# (tests/support): not through a compiler cache, which would cache none of the
# compiles that read them.
if(CMAKE_CXX_COMPILER_LAUNCHER OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(DUNMAR_TEST_PCH OFF)
    set(DUNMAR_AREA_PCH OFF)
else()
    set(DUNMAR_TEST_PCH ON)
    set(DUNMAR_AREA_PCH ON)
endif()
# Sets <out> when one of the sources, or the header beside a source file, declares
# a meta-object (or is not there yet to read: a generated source).
function(_dunmar_sources_need_moc out)
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT EXISTS "${path}")
            set(${out} ON PARENT_SCOPE)
            return()
        endif()
        get_filename_component(folder "${path}" DIRECTORY)
        get_filename_component(stem "${path}" NAME_WLE)
        foreach(file "${path}" "${folder}/${stem}.h")
            if(EXISTS "${file}")
                file(STRINGS "${file}" found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(found)
                    set(${out} ON PARENT_SCOPE)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out} OFF PARENT_SCOPE)
endfunction()

function(_dunmar_test_moc target)
    get_target_property(sources ${target} SOURCES)
    _dunmar_sources_need_moc(needs_moc ${sources})
    if(NOT needs_moc)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    endif()
endfunction()

function(dunmar_add_test name)
    cmake_parse_arguments(ARG "DBUS;QML;OPTIMISED" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # Most test programs declare no meta-object of their own: no moc step, and
    # no empty unit of its output to compile (a second each, with the shared
    # precompiled header to load). Decided once the folder has added all its
    # sources.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _dunmar_test_moc \"${name}\")")
    if(NOT ARG_OPTIMISED)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
        if(DUNMAR_TEST_PCH)
            target_precompile_headers(${name} REUSE_FROM dunmar_test_pch)
        endif()
    endif()
    target_compile_options(${name} PRIVATE ${DUNMAR_TEST_OWN_CHECKS_OFF})
    target_link_libraries(${name} PRIVATE dunmar_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(ARG_QML)
        dunmar_link_qml(${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${DUNMAR_TIMEOUT_SCALE}")
    if(ARG_DBUS)
        add_test(NAME ${name} COMMAND dbus-run-session -- $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LANG=C.UTF-8;LANGUAGE=")
    if(ARG_COST)
        set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
endfunction()
