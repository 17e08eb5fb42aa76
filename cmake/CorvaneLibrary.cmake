# One static library per source folder, and the arrows between them.
#
#   corvane_add_library(NAME corvane_book DIR src/book
#                       [QT] [RECURSE] [PROGRAM] [EXCLUDE folder-or-file...] [SOURCES extra...]
#                       DEPENDS corvane_base corvane_calendar ...)
#
# PROGRAM makes a program of the folder instead (checked the same way).
# DIR is the folder below the source root whose *.cpp and *.h files make the
# library (RECURSE takes its subfolders too, minus the EXCLUDE folders).
# DEPENDS names the libraries it may use; they are linked PUBLIC, so their
# own dependencies come along. A source may include only headers of its own
# folder and of the folders its dependencies reach: every `#include "x/..."`
# whose path lies in another library's folder is checked once the project
# is configured, and again by the build whenever a source changes, so an
# include against the arrows fails the build instead of passing unnoticed.
# A library without QT must neither link nor include Qt.

set(CORVANE_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CorvaneLayers.cmake)
include(${CORVANE_LAYER_SCRIPT})

define_property(GLOBAL PROPERTY CORVANE_LIBRARIES BRIEF_DOCS "Corvane layer libraries" FULL_DOCS "In declaration order")

function(corvane_add_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "QT;RECURSE;PROGRAM" "NAME;DIR" "DEPENDS;EXCLUDE;SOURCES")
  if(NOT arg_NAME OR NOT arg_DIR)
    message(FATAL_ERROR "corvane_add_library needs NAME and DIR")
  endif()
  foreach(dep IN LISTS arg_DEPENDS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${arg_NAME}: dependency ${dep} is not declared yet (declare the lower layer first)")
    endif()
  endforeach()
  if(arg_RECURSE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${arg_DIR}/*.cpp" "${CMAKE_SOURCE_DIR}/${arg_DIR}/*.h")
  else()
    file(GLOB files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${arg_DIR}/*.cpp" "${CMAKE_SOURCE_DIR}/${arg_DIR}/*.h")
  endif()
  foreach(ex IN LISTS arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}(/|$)")
  endforeach()

  if(arg_PROGRAM)
    add_executable(${arg_NAME} ${files} ${arg_SOURCES})
    target_link_libraries(${arg_NAME} PRIVATE ${arg_DEPENDS})
  else()
    add_library(${arg_NAME} STATIC ${files} ${arg_SOURCES})
    target_include_directories(${arg_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(arg_DEPENDS)
      target_link_libraries(${arg_NAME} PUBLIC ${arg_DEPENDS})
    endif()
  endif()

  # Everything the target may include: its own folder and the folders of
  # its dependencies, transitively.
  set(allowed ${arg_DIR})
  foreach(dep IN LISTS arg_DEPENDS)
    get_target_property(dep_allowed ${dep} CORVANE_ALLOWED_DIRS)
    list(APPEND allowed ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_target_properties(${arg_NAME} PROPERTIES
    CORVANE_DIR ${arg_DIR} CORVANE_ALLOWED_DIRS "${allowed}" CORVANE_QT "${arg_QT}"
    CORVANE_LAYER_FILES "${files}")
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARIES ${arg_NAME})
endfunction()

# Runs once everything is declared: the checks need every library's folder.
function(corvane_check_layers)
  get_property(libs GLOBAL PROPERTY CORVANE_LIBRARIES)
  set(all_dirs)
  foreach(lib IN LISTS libs)
    get_target_property(dir ${lib} CORVANE_DIR)
    list(APPEND all_dirs ${dir})
  endforeach()
  # Folders of libraries this configuration does not build (the Qt side of a
  # core-only build) are still no one else's to include.
  foreach(dir src/platform/gui src/controls src/app src/web)
    if(NOT dir IN_LIST all_dirs)
      list(APPEND all_dirs ${dir})
    endif()
  endforeach()
  foreach(lib IN LISTS libs)
    get_target_property(dir ${lib} CORVANE_DIR)
    get_target_property(allowed ${lib} CORVANE_ALLOWED_DIRS)
    get_target_property(files ${lib} CORVANE_LAYER_FILES)
    get_target_property(qt ${lib} CORVANE_QT)
    set(forbid_qt ON)
    if(qt)
      set(forbid_qt OFF)
    else()
      corvane_check_no_qt_link(${lib})
    endif()
    # At configure time...
    corvane_check_includes(${lib} "${dir}" "${allowed}" "${all_dirs}" "${files}" ${forbid_qt} errors)
    if(errors)
      message(FATAL_ERROR "Includes against the arrows between the libraries:\n${errors}")
    endif()
    # ...and at build time, when a source has changed since.
    set(stamp ${CMAKE_BINARY_DIR}/layers/${lib}.stamp)
    set(args ${CMAKE_BINARY_DIR}/layers/${lib}.args.cmake)
    file(WRITE ${args}
         "set(lib \"${lib}\")\nset(dir \"${dir}\")\nset(allowed \"${allowed}\")\n"
         "set(all_dirs \"${all_dirs}\")\nset(files \"${files}\")\nset(forbid_qt ${forbid_qt})\n")
    add_custom_command(OUTPUT ${stamp}
                       COMMAND ${CMAKE_COMMAND} -DARGS=${args} -DSTAMP=${stamp} -P ${CORVANE_LAYER_SCRIPT}
                       DEPENDS ${files} ${args} ${CORVANE_LAYER_SCRIPT}
                       COMMENT "Checking the includes of ${lib}" VERBATIM)
    add_custom_target(${lib}_layers DEPENDS ${stamp})
    add_dependencies(${lib} ${lib}_layers)
  endforeach()
endfunction()

# A library without QT must not link Qt, directly or through a dependency.
function(corvane_check_no_qt_link lib)
  set(seen)
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "Qt[0-9]*::|^Qt[0-9]*[A-Z]")
      message(FATAL_ERROR "${lib} must not link Qt (found ${t})")
    endif()
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        if(type STREQUAL "INTERFACE_LIBRARY" AND prop STREQUAL "LINK_LIBRARIES")
          continue()
        endif()
        get_target_property(deps ${t} ${prop})
        if(deps)
          list(APPEND todo ${deps})
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()
