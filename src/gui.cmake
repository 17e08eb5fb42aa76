# corvane_gui: the windows of the program over corvane_core, and the
# platform layer (settings, file type, single instance, tray) that a build
# for another system would replace. corvane: the program itself.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Svg Network)

# The pictures drawn once at build time (see app/common/bakedicons.h).
add_executable(bake_icons ${CMAKE_SOURCE_DIR}/src/app/resources/bake_icons.cpp)
target_link_libraries(bake_icons PRIVATE Qt6::Gui Qt6::Svg)
file(GLOB corvane_icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/resources/icons/*.svg)
file(GLOB corvane_panels CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/resources/panels/*.svg)
set(corvane_baked_icons ${CMAKE_CURRENT_BINARY_DIR}/bakedicons_data.cpp)
add_custom_command(OUTPUT ${corvane_baked_icons}
                   COMMAND bake_icons ${corvane_baked_icons} --sizes=16,24,32 ${corvane_icons}
                           --sizes=64 ${corvane_panels}
                   DEPENDS bake_icons ${corvane_icons} ${corvane_panels}
                   COMMENT "Drawing the pictures for the tool bars, menus and bar backgrounds"
                   VERBATIM)
set_source_files_properties(${corvane_baked_icons} PROPERTIES COMPILE_OPTIONS -Wno-overlength-strings)

corvane_sources(GUI_SOURCES src/web src/controls src/platform/gui)
# The program's windows live in feature folders under src/app; all of them
# but the program's entry point and the build-time picture tool.
file(GLOB_RECURSE app_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/app/*.h)
list(FILTER app_sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/app/(main/main\\.cpp|resources/)")
list(APPEND GUI_SOURCES ${app_sources})
add_library(corvane_gui STATIC ${GUI_SOURCES} ${corvane_baked_icons} ${CMAKE_SOURCE_DIR}/src/app/resources/corvane.qrc)
set_target_properties(corvane_gui PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(corvane_gui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(corvane_gui PUBLIC corvane_core Qt6::Widgets Qt6::Svg Qt6::Network)
target_compile_definitions(corvane_gui PUBLIC CORVANE_VERSION="${PROJECT_VERSION}")

add_executable(corvane ${CMAKE_SOURCE_DIR}/src/app/main/main.cpp)
target_link_libraries(corvane PRIVATE corvane_gui)
