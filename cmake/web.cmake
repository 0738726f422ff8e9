# The browser build: the same targets as the desktop one, compiled by Debian's emscripten
# (`emcmake cmake -DLUDO_WEB=ON`, see scripts/web-build.sh). SDL2 is compiled here from its source
# package against its own SDL_config_emscripten.h (SDL's own CMake is slow under emscripten);
# the header-only libraries come from Debian's packages.
set(LUDO_SDL_SOURCE "" CACHE PATH "SDL2's unpacked source (scripts/web-deps.sh fetches it)")
if(NOT EXISTS "${LUDO_SDL_SOURCE}/include/SDL_config_emscripten.h")
  message(FATAL_ERROR "LUDO_SDL_SOURCE must name SDL2's source folder (run scripts/web-build.sh)")
endif()

# -O2: as fast as -O3 here and 65 KB less to download; -Os is smaller still but makes start-up
# (the pictures are drawn in code) and every frame about three times slower.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(web_flags -fwasm-exceptions)
add_compile_options(${web_flags} $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(${web_flags})

# Header-only libraries, seen through a folder of their own (not all of /usr/include, whose C
# library headers are not emscripten's).
set(sysdeps ${CMAKE_BINARY_DIR}/sysdeps)
file(MAKE_DIRECTORY ${sysdeps})
if(NOT EXISTS ${sysdeps}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${sysdeps}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${sysdeps})
add_library(Threads::Threads INTERFACE IMPORTED)  # one thread in the browser

# SDL2: its portable core plus the emscripten, dummy and generic backends, as emscripten's own
# SDL port picks them.
set(sdl ${LUDO_SDL_SOURCE}/src)
file(GLOB sdl_srcs
  ${sdl}/*.c
  ${sdl}/atomic/*.c ${sdl}/audio/*.c ${sdl}/cpuinfo/*.c ${sdl}/dynapi/*.c ${sdl}/events/*.c ${sdl}/file/*.c
  ${sdl}/haptic/*.c ${sdl}/joystick/*.c ${sdl}/locale/*.c ${sdl}/misc/*.c ${sdl}/power/*.c ${sdl}/render/*.c
  ${sdl}/sensor/*.c ${sdl}/stdlib/*.c ${sdl}/thread/*.c ${sdl}/timer/*.c ${sdl}/video/*.c
  ${sdl}/render/opengles2/*.c ${sdl}/render/software/*.c ${sdl}/video/yuv2rgb/*.c
  ${sdl}/audio/emscripten/*.c ${sdl}/audio/dummy/*.c ${sdl}/audio/disk/*.c ${sdl}/video/emscripten/*.c ${sdl}/video/dummy/*.c
  ${sdl}/joystick/emscripten/*.c ${sdl}/joystick/virtual/*.c ${sdl}/power/emscripten/*.c
  ${sdl}/filesystem/emscripten/*.c ${sdl}/locale/emscripten/*.c ${sdl}/misc/emscripten/*.c
  ${sdl}/sensor/dummy/*.c ${sdl}/haptic/dummy/*.c ${sdl}/loadso/dlopen/*.c ${sdl}/timer/unix/*.c
  ${sdl}/main/dummy/*.c ${sdl}/thread/generic/*.c)
add_library(ludo_sdl2_web STATIC ${sdl_srcs})
target_include_directories(ludo_sdl2_web PUBLIC ${LUDO_SDL_SOURCE}/include)
# Lean: no blitters or pixel formats the game never uses (it draws through WebGL).
target_compile_definitions(ludo_sdl2_web PRIVATE SDL_LEAN_AND_MEAN=1)
target_compile_options(ludo_sdl2_web PRIVATE -w -Os)
add_library(SDL2::SDL2 ALIAS ludo_sdl2_web)

# The page's own JavaScript. No fonts: the page draws text with the browser's own text engine.
set(web_dir ${CMAKE_SOURCE_DIR}/web/page)
function(ludo_web_link target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sEXPORTED_RUNTIME_METHODS=FS,ccall -lidbfs.js -lGL -lwebsocket.js
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-funcs.json
    -sEXPORTED_FUNCTIONS=@${web_dir}/exported-functions.json
    --pre-js ${web_dir}/pre.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${web_dir}/pre.js ${web_dir}/library-funcs.json ${web_dir}/exported-functions.json)
endfunction()

# Size: the code that runs once in a while (the game's controllers, the services, the level
# solver behind the hint, the page's platform layer) is compiled for size; the engine and the
# picture drawing, which run at start-up and every frame, stay at -O2.
function(ludo_web_small_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -Os)
  endforeach()
endfunction()
