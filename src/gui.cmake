# The Qt side: the platform layer a build for another system would replace
# (settings store, file type, single instance, tray, mail), the program's
# own controls, and corvane_app, the windows of the program over the core.
# corvane: the program itself.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Svg Network PrintSupport Multimedia WebEngineWidgets)

# The pictures drawn once at build time (see app/bakedicons.h).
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

corvane_add_library(NAME corvane_platform_gui DIR src/platform/gui QT DEPENDS corvane_platform_core)
target_link_libraries(corvane_platform_gui PUBLIC Qt6::Widgets Qt6::Network Qt6::Multimedia)
set_target_properties(corvane_platform_gui PROPERTIES AUTOMOC ON)

corvane_add_library(NAME corvane_controls DIR src/controls QT)
target_link_libraries(corvane_controls PUBLIC Qt6::Widgets)
set_target_properties(corvane_controls PROPERTIES AUTOMOC ON)

# The built-in browser. corvane_web is what the program's windows use: the
# browser window's interface and the loader of corvane_browser, the module
# that holds the window and links Qt WebEngine. The engine is large (linked
# into the program it more than doubles the start-up of a bare window), so
# the program loads the module when the browser is first used.
corvane_add_library(NAME corvane_web DIR src/web QT DEPENDS corvane_platform_gui)
target_link_libraries(corvane_web PUBLIC Qt6::Widgets)
file(GLOB corvane_browser_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/engine/*.cpp
     ${CMAKE_SOURCE_DIR}/src/web/engine/*.h)
add_library(corvane_browser MODULE ${corvane_browser_sources} ${CMAKE_SOURCE_DIR}/src/web/engine/web.qrc)
target_include_directories(corvane_browser PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(corvane_browser PRIVATE Qt6::Widgets Qt6::WebEngineWidgets)
set_target_properties(corvane_browser PROPERTIES AUTOMOC ON AUTORCC ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_compile_definitions(corvane_web PRIVATE CORVANE_BROWSER_MODULE="$<TARGET_FILE:corvane_browser>")
add_dependencies(corvane_web corvane_browser)

# The program's windows, every feature folder of src/app; the program's
# main() and app/resources (the build-time tools) are not part.
corvane_add_library(NAME corvane_app DIR src/app QT RECURSE EXCLUDE src/app/main/main.cpp src/app/resources
                    SOURCES ${corvane_baked_icons} ${CMAKE_SOURCE_DIR}/src/app/resources/corvane.qrc
                    DEPENDS corvane_platform_gui corvane_controls corvane_appcore corvane_web)
set_target_properties(corvane_app PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(corvane_app PUBLIC Qt6::Widgets Qt6::Svg Qt6::Network Qt6::PrintSupport)
target_compile_definitions(corvane_app PUBLIC CORVANE_VERSION="${PROJECT_VERSION}")

add_executable(corvane ${CMAKE_SOURCE_DIR}/src/app/main/main.cpp)
target_link_libraries(corvane PRIVATE corvane_app)

# The alarm's and the today list's sounds, made by our own generator and
# put beside the program, where the sound player looks for them.
add_executable(make_sounds ${CMAKE_SOURCE_DIR}/src/app/resources/make_sounds.cpp)
set(corvane_sounds ${CMAKE_CURRENT_BINARY_DIR}/alert.wav ${CMAKE_CURRENT_BINARY_DIR}/remind.wav)
add_custom_command(OUTPUT ${corvane_sounds}
                   COMMAND make_sounds ${CMAKE_CURRENT_BINARY_DIR}
                   DEPENDS make_sounds
                   COMMENT "Making the sounds alert.wav and remind.wav"
                   VERBATIM)
add_custom_target(corvane_sounds DEPENDS ${corvane_sounds})
add_dependencies(corvane corvane_sounds)
# The help pages and the change history live beside the program: copied
# next to the programs that open them, and installed with the program.
set(CORVANE_HELP_DIR ${CMAKE_SOURCE_DIR}/src/app/resources/help CACHE INTERNAL "")
set(CORVANE_WHATSNEW ${CMAKE_SOURCE_DIR}/src/app/resources/whatsnew.txt CACHE INTERNAL "")
function(corvane_ship_help target)
  file(GLOB pages CONFIGURE_DEPENDS ${CORVANE_HELP_DIR}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_help.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${CORVANE_HELP_DIR} $<TARGET_FILE_DIR:${target}>/help
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CORVANE_WHATSNEW} $<TARGET_FILE_DIR:${target}>
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${pages} ${CORVANE_WHATSNEW}
                     COMMENT "Copying the help pages and the change history beside ${target}" VERBATIM)
  add_custom_target(${target}_help DEPENDS ${stamp})
  add_dependencies(${target} ${target}_help)
endfunction()
corvane_ship_help(corvane)
install(TARGETS corvane RUNTIME DESTINATION bin)
install(TARGETS corvane_browser LIBRARY DESTINATION bin)
install(DIRECTORY ${CORVANE_HELP_DIR}/ DESTINATION bin/help)
install(FILES ${CORVANE_WHATSNEW} DESTINATION bin)
