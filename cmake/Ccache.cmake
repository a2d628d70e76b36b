# ccache with a precompiled header needs sloppiness, and a clone at another path
# only hits the cache with a base dir and no hashed working dir. A header's
# mtime and ctime stay checked: one edited while a compile reads it must not
# leave an object built from its older text under its newer hash.
if(ORVO_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORVO_CCACHE ccache)
  if(ORVO_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        ${ORVO_CCACHE})
  endif()
endif()
