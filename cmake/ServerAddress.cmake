# The file server a build downloads from. KV_SERVER_URL, "http://host[:port][/path]/", names the
# server of a build made for one (scripts/package.sh and scripts/build-windows.sh --server): its
# game files lie below Minecraft.Download/, its natives below Snapshots/natives/. Without it the
# two bases below serve, by default placeholders under the reserved .invalid domain, which never
# resolve: such a build asks for a server in its settings. Every address is checked here, by
# the launcher's own check (download/HttpUrl.h), before anything is built.

set(KV_SERVER_URL "" CACHE STRING
    "The file server of this build, http://host[:port][/path]/ (empty: the two bases below)")
set(KV_GAME_FILES_BASE_URL "http://files.kestorin.invalid/Minecraft.Download/" CACHE STRING
    "Base URL of the game-file server")
set(KV_NATIVES_BASE_URL "http://natives.kestorin.invalid/Snapshots/natives/" CACHE STRING
    "Base URL of the natives server")

set(KV_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Stops the configuration, naming the variable, the address and what is wrong with it, unless
# the launcher would take url as a base.
function(kv_check_base_url name url)
  string(MD5 key "${url}")
  if(KV_BASE_URL_CHECKED_${key})
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/kv-base-url-check)
  # A raw string literal takes the address as it stands, quotes and backslashes included.
  file(WRITE ${dir}/include/kv-checked-url.h "#define KV_CHECKED_URL R\"kv-url(${url})kv-url\"\n")
  # Compiled only: a cross-compiler's program could not run here.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(valid ${dir}/build
              SOURCES ${KV_SOURCE_ROOT}/cmake/CheckBaseUrl.cpp
              CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${KV_SOURCE_ROOT};${dir}/include"
              CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON
              OUTPUT_VARIABLE output)
  if(NOT valid)
    if(output MATCHES "static assertion failed: ([^\n]*)")
      set(reason "${CMAKE_MATCH_1}")
    else()
      set(reason "it could not be checked:\n${output}")
    endif()
    message(FATAL_ERROR "${name} \"${url}\" is no address of a file server: ${reason}")
  endif()
  set(KV_BASE_URL_CHECKED_${key} ON CACHE INTERNAL "")
endfunction()

if(KV_SERVER_URL)
  kv_check_base_url(KV_SERVER_URL "${KV_SERVER_URL}")
  set(KV_GAME_FILES_BASE_URL "${KV_SERVER_URL}Minecraft.Download/")
  set(KV_NATIVES_BASE_URL "${KV_SERVER_URL}Snapshots/natives/")
endif()
kv_check_base_url(KV_GAME_FILES_BASE_URL "${KV_GAME_FILES_BASE_URL}")
kv_check_base_url(KV_NATIVES_BASE_URL "${KV_NATIVES_BASE_URL}")
message(STATUS "File server: ${KV_GAME_FILES_BASE_URL} and ${KV_NATIVES_BASE_URL}")
