# Shared target settings: warnings, sanitizers and the shared precompiled headers.

add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  -Wall -Wextra -Winvalid-pch
  # Errors only when asked: another compiler release may warn where ours does
  # not, and a person building the console must not meet a failure for it.
  $<$<BOOL:${ORVO_WARNINGS_AS_ERRORS}>:-Werror>
  # Qt's own headers are system headers; these fire only on our code.
  -Wnon-virtual-dtor
  # A local that shadows another local; Clang has no check this narrow
  # (its -Wshadow also flags fields and static members).
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # Models name their event accessor event(), beside QObject's handler.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=${ORVO_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVO_SANITIZE})
endif()

# Two precompiled-header families. Core (Qt Core, QCoro, SQLite; a unit that
# uses Qt Network or WebSockets includes their headers itself) is for the
# layers below the UI: src/platform, src/backend, src/cache and the stand-in.
# GUI (core plus QtGui and QtWidgets) is for everything that shows something.
# A core target has no QtGui/QtWidgets header in its precompiled header, no
# such include path and no such macro, so a GUI include there does not
# compile.
#
# GCC refuses a precompiled header when a macro defined while building it is
# missing in the consumer, so every target of a family sees the Qt module
# macros (Qt's QT_<MODULE>_LIB) its header was built with, whatever it links
# itself. QT_DBUS_LIB comes with QtKeychain, which the platform kit links.
add_library(orvo_core_macros INTERFACE)
target_compile_definitions(orvo_core_macros INTERFACE
  QT_CORE_LIB QT_NETWORK_LIB QT_WEBSOCKETS_LIB QT_DBUS_LIB)
add_library(orvo_gui_macros INTERFACE)
target_link_libraries(orvo_gui_macros INTERFACE orvo_core_macros)
target_compile_definitions(orvo_gui_macros INTERFACE QT_GUI_LIB QT_WIDGETS_LIB)

# Applies our settings to a target: orvo_configure_target(<target> [CORE] [TEST]).
# The target reuses its family's precompiled header, GUI unless CORE is given
# (compiling a private one per target costs ~15 s and ~200 MB each); TEST
# picks the family's test header (the same plus GoogleTest).
function(orvo_configure_target target)
  cmake_parse_arguments(ARG "CORE;TEST" "" "" ${ARGN})
  if(ARG_CORE)
    set(family core)
  else()
    set(family gui)
  endif()
  target_link_libraries(${target} PRIVATE orvo_warnings orvo_${family}_macros)
  if(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM orvo_${family}_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM orvo_${family}_pch)
  endif()
endfunction()

# A static library for one area of the source tree; sources are added by the
# area's sub-folders with target_sources().
#   orvo_add_library(<target> [CORE] [DEPENDS <area library>...])
# CORE: no UI (see above). Otherwise the library is in the GUI family and
# links QtGui and QtWidgets. DEPENDS: the area libraries it builds on (public),
# only those it needs.
function(orvo_add_library target)
  cmake_parse_arguments(ARG "CORE" "" "DEPENDS" ${ARGN})
  add_library(${target} STATIC)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_CORE)
    orvo_configure_target(${target} CORE)
  else()
    orvo_configure_target(${target})
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets)
  endif()
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# One GoogleTest executable per area; suites live in its sub-folders.
#   orvo_add_test_executable(<target> [CORE] [SHARDS <n>])
# CORE: the test main runs a QCoreApplication and nothing links QtGui; for
# areas whose tests show no widget.
# CTest runs the executable as <n> entries (default ORVO_TEST_SHARDS), each a
# whole process over its share of the cases (GoogleTest sharding), labelled
# with the executable's name. Starting a process (application, fonts, the
# stand-in and its TLS identity) costs more than most cases, so a process per
# case made the test stage five times slower. ORVO_TEST_PER_CASE registers
# every case as its own entry instead, to run or debug one case alone.
function(orvo_add_test_executable target)
  cmake_parse_arguments(ARG "CORE" "SHARDS" "" ${ARGN})
  add_executable(${target})
  if(ARG_CORE)
    orvo_configure_target(${target} CORE TEST)
    target_link_libraries(${target} PRIVATE orvo_core_test_support)
  else()
    orvo_configure_target(${target} TEST)
    target_link_libraries(${target} PRIVATE orvo_test_support)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;ORVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ORVO_TEST_PER_CASE)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${target}
                 ENVIRONMENT "${environment}"
                 TIMEOUT 120)
    return()
  endif()
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  else()
    set(shards ${ORVO_TEST_SHARDS})
  endif()
  # Its cost in ORVO_TEST_COSTS (tests/CMakeLists.txt), if named there.
  set(cost 0)
  foreach(entry IN LISTS ORVO_TEST_COSTS)
    if(entry MATCHES "^${target}=([0-9]+)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target}.shard${index})
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES
      LABELS ${target}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 600)
    if(cost GREATER 0)
      set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# A plugin the console loads at run time (QPluginLoader) from the "plugins"
# folder beside its binary, build/bin/plugins/ (where the tests, beside it,
# find them too), installed in <libdir>/orvo-tovel (ORVO_CONSOLE_PLUGINS):
#   orvo_add_preview_plugin(<target> <file name without .so> <sources>...)
# Built from Qt and header-only parts of src/: it links no library of ours
# (a second copy of one, with its own statics, would live in the plugin), and
# -z defs refuses a symbol left for the host to give. No precompiled header:
# the families' headers are not built as position-independent code.
set(ORVO_PLUGIN_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plugins)
function(orvo_add_preview_plugin target file)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE orvo_warnings Qt6::Core Qt6::Gui Qt6::Widgets)
  target_link_options(${target} PRIVATE -Wl,-z,defs)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY ${ORVO_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY ORVO_CONSOLE_PLUGINS ${target})
endfunction()

# The static libraries of ours a target links, all the way down (into
# <out_libraries>), and everything else it links on the way: Qt, system
# libraries, flags (into <out_others>).
#   orvo_static_closure(<out_libraries> <out_others> <target>...)
function(orvo_static_closure out_libraries out_others)
  set(pending ${ARGN})
  set(libraries "")
  set(others "")
  set(seen "")
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(NOT TARGET "${item}")
      list(APPEND others "${item}")
      continue()
    endif()
    get_target_property(imported "${item}" IMPORTED)
    if(imported)
      list(APPEND others "${item}")
      continue()
    endif()
    get_target_property(type "${item}" TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries "${item}")
    endif()
    get_target_property(interface "${item}" INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND pending ${interface})
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(direct "${item}" LINK_LIBRARIES)
      if(direct)
        list(APPEND pending ${direct})
      endif()
    endif()
  endwhile()
  set(${out_libraries} "${libraries}" PARENT_SCOPE)
  set(${out_others} "${others}" PARENT_SCOPE)
endfunction()
