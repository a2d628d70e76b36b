# Shared target settings: warnings, sanitizers and the shared precompiled headers.

add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  -Wall -Wextra -Werror -Winvalid-pch
  # Qt's own headers are system headers; these fire only on our code.
  -Wnon-virtual-dtor -Wshadow=local)

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=${ORVO_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVO_SANITIZE})
endif()

# GCC refuses a precompiled header when a macro defined while building it is
# missing in the consumer, so every consumer sees the Qt module macros the
# header was built with (Qt's QT_<MODULE>_LIB), whatever it links itself.
add_library(orvo_pch_macros INTERFACE)
target_compile_definitions(orvo_pch_macros INTERFACE
  QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB QT_WEBSOCKETS_LIB QT_DBUS_LIB)

# Applies our settings to a target. Every target reuses one precompiled header
# (compiling a private one per target costs ~15 s and ~200 MB each).
function(orvo_configure_target target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  target_link_libraries(${target} PRIVATE orvo_warnings orvo_pch_macros)
  if(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM orvo_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM orvo_pch)
  endif()
endfunction()

# A static library for one area of the source tree; sources are added by the
# area's sub-folders with target_sources().
function(orvo_add_library target)
  add_library(${target} STATIC)
  orvo_configure_target(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One GoogleTest executable per area; suites live in its sub-folders.
function(orvo_add_test_executable target)
  add_executable(${target})
  orvo_configure_target(${target} TEST)
  target_link_libraries(${target} PRIVATE orvo_test_support)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${target}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
               TIMEOUT 120)
endfunction()
