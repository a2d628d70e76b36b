# Where an installation puts what (GNUInstallDirs), and the settings the
# build gives the console: the built-in defaults compiled into it and the
# orvo-tovel.conf written beside the binary and installed as the system's.

include(GNUInstallDirs)

# The console's own plugins, in a private folder of the library folder. The
# binary finds them relative to itself, so an install under another --prefix
# than the one configured still finds them.
set(ORVO_INSTALL_PLUGIN_DIR "${CMAKE_INSTALL_LIBDIR}/orvo-tovel")
file(RELATIVE_PATH ORVO_PLUGINS_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}/orvo-tovel")
# The installation's own configuration folder, as the install rule lays it
# down (packaging/CMakeLists.txt): <sysconfdir>/xdg, where an install into /usr
# has /etc, whatever --prefix the install is given. The binary finds its
# prefix relative to itself and applies the same rule (BuildSettings).
file(RELATIVE_PATH ORVO_PREFIX_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_PREFIX}")
set(ORVO_INSTALL_SYSCONFDIR "${CMAKE_INSTALL_SYSCONFDIR}")

# The settings (platform/settings/BuildSettings.h).
set(SUPABASE_HOST "" CACHE STRING "Default backend host written into the settings file")
set(SUPABASE_ANON_KEY "" CACHE STRING "Default anonymous key written into the settings file")
set(RSVP_WEB_BASE_URL "" CACHE STRING "https origin of the public RSVP site that serves guest-list collaborator links")
set(ORVO_RENDERER_BASE_URL "https://orvo-tovel.test/" CACHE STRING "https site of the document renderer")
set(ORVO_VERIFY_BASE_URL "https://orvo-tovel.test/verify/" CACHE STRING "Public letter verification page; a token is appended")
set(ORVO_LOR_DEFAULT_SENDER "letters@orvo-tovel.test" CACHE STRING "Address letters go out from without a verified sender of the workspace")
set(ORVO_DOWNLOAD_URL "https://orvo-tovel.test/download" CACHE STRING "Page the console sends an operator to for a new release")
set(ORVO_UPDATE_FEED_URL "" CACHE STRING "https address of the release feed the updater reads (none: no updater)")
set(ORVO_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 Ed25519 public key the updater verifies packages with")
set(ORVO_VERSION "${PROJECT_VERSION}")
set(ORVO_BUILD "${ORVO_BUILD_NUMBER}")
# Compiled in: what describes this build. The backend's host and key, which
# describe a deployment, only ever come from a file or the environment.
set(orvo_built_in_settings
  ORVO_VERSION ORVO_BUILD ORVO_RENDERER_BASE_URL ORVO_VERIFY_BASE_URL ORVO_LOR_DEFAULT_SENDER ORVO_DOWNLOAD_URL
  RSVP_WEB_BASE_URL ORVO_UPDATE_FEED_URL ORVO_UPDATE_PUBLIC_KEY)
set(ORVO_BUILT_IN_SETTINGS_ROWS "")
foreach(key IN LISTS orvo_built_in_settings)
  set(value "${${key}}")
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(APPEND ORVO_BUILT_IN_SETTINGS_ROWS "    {\"${key}\", \"${value}\"},\n")
endforeach()
set(ORVO_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.h.in ${ORVO_GENERATED_INCLUDE_DIR}/platform/InstallLayout.h @ONLY)
# The file beside the binary: the same settings a system's file holds.
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvo-tovel.conf.in ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/orvo-tovel.conf @ONLY)
