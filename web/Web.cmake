# The web build (emscripten): the libraries scripts/web.sh built for wasm from Debian's
# sources stand in for the system's, and huegates_web is the page.
#
# HG_WEB_PREFIXES: the install prefixes of those libraries, ';'-separated.

set(HG_WEB_PREFIXES "" CACHE STRING "Install prefixes of the wasm-built libraries")

# The browser build has no threads; the C++ library's locks work without them.
add_library(Threads::Threads INTERFACE IMPORTED)

# The game catches exceptions (malformed assets, a failing routine), so catching stays on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Nothing in the game asks a std::function or a shared_ptr for the type it holds, so the C++
# library leaves out those queries and the mangled name of every lambda they would return:
# tens of KB of the page. Type information for dynamic_cast and typeid stays on.
add_compile_definitions(_LIBCPP_NO_RTTI)

# Optimised for size: the page is downloaded on a phone, and its frames are the browser's
# drawing, not the game's code. Given after the build type's -O3, so these win. Optimised at
# link time across the game's own code, so what no path of the page reaches goes.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

# Searched afresh at each configure: a rebuilt library lives under a new prefix, and a path
# kept from the build folder's first configure would link the old one.
function(hg_web_library var name)
    unset(${var} CACHE)
    find_library(${var} NAMES ${name} PATHS ${HG_WEB_PREFIXES} PATH_SUFFIXES lib
                 NO_DEFAULT_PATH REQUIRED)
endfunction()
hg_web_library(HG_WEB_SDL2_MIXER SDL2_mixer)
hg_web_library(HG_WEB_SDL2_TTF SDL2_ttf)
hg_web_library(HG_WEB_SDL2_IMAGE SDL2_image)
hg_web_library(HG_WEB_SDL2 SDL2)
hg_web_library(HG_WEB_FREETYPE freetype)
hg_web_library(HG_WEB_PNG png16)
hg_web_library(HG_WEB_VORBISFILE vorbisfile)
hg_web_library(HG_WEB_VORBIS vorbis)
hg_web_library(HG_WEB_OGG ogg)
hg_web_library(HG_WEB_Z z)

# The same name the desktop's pkg-config target has, so the backend links it unchanged.
add_library(PkgConfig::HG_SDL INTERFACE IMPORTED)
# As -I, ahead of emscripten's own SDL 1 headers, which it puts on the system include path
# (an imported target's include directories would come after them).
foreach(prefix ${HG_WEB_PREFIXES})
    if(EXISTS ${prefix}/include/SDL2)
        target_compile_options(PkgConfig::HG_SDL INTERFACE "-I${prefix}/include/SDL2")
    endif()
endforeach()
target_link_libraries(PkgConfig::HG_SDL INTERFACE
    ${HG_WEB_SDL2_MIXER} ${HG_WEB_SDL2_TTF} ${HG_WEB_SDL2_IMAGE} ${HG_WEB_SDL2}
    ${HG_WEB_FREETYPE} ${HG_WEB_PNG} ${HG_WEB_VORBISFILE} ${HG_WEB_VORBIS} ${HG_WEB_OGG}
    ${HG_WEB_Z})

set(HG_WEB_DIST ${CMAKE_BINARY_DIR}/dist)
add_executable(huegates_web ${CMAKE_SOURCE_DIR}/app/WebMain.cpp)
target_link_libraries(huegates_web PRIVATE hg_app)
set_target_properties(huegates_web PROPERTIES
    OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${HG_WEB_DIST})
# Written to a file: a '$' on the command line would need escaping for both ninja and the shell.
set(HG_WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/library_funcs.txt)
file(WRITE ${HG_WEB_LIBRARY_FUNCS} "$autoResumeAudioContext\n$dynCall\n")
set(HG_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/shell.html)
set(HG_WEB_PIXEL_RATIO ${CMAKE_SOURCE_DIR}/web/pixel_ratio.js)
set_property(TARGET huegates_web APPEND PROPERTY LINK_DEPENDS ${HG_WEB_SHELL} ${HG_WEB_PIXEL_RATIO})
# The link packs the assets, as web/stage_assets.py lays them out for the page, into
# index.data: a changed, added or removed asset stages and links it again.
file(GLOB_RECURSE HG_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(HG_WEB_STAGED_ASSETS ${CMAKE_BINARY_DIR}/page-assets)
set(HG_WEB_STAGED_STAMP ${CMAKE_BINARY_DIR}/page-assets.stamp)
add_custom_command(OUTPUT ${HG_WEB_STAGED_STAMP}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/stage_assets.py ${CMAKE_SOURCE_DIR}/assets
            ${HG_WEB_STAGED_ASSETS}
    COMMAND ${CMAKE_COMMAND} -E touch ${HG_WEB_STAGED_STAMP}
    DEPENDS ${HG_WEB_ASSETS} ${CMAKE_SOURCE_DIR}/web/stage_assets.py VERBATIM)
add_custom_target(hg_web_assets DEPENDS ${HG_WEB_STAGED_STAMP})
add_dependencies(huegates_web hg_web_assets)
set_property(TARGET huegates_web APPEND PROPERTY LINK_DEPENDS ${HG_WEB_STAGED_STAMP})
target_link_options(huegates_web PRIVATE
    "--shell-file=${HG_WEB_SHELL}"
    "--js-library=${HG_WEB_PIXEL_RATIO}"
    # The assets folder where the game reads it on the desktop, fetched with the page.
    "SHELL:--preload-file ${HG_WEB_STAGED_ASSETS}@/assets"
    -lidbfs.js
    # Only a browser's page runs it: the loader's code for Node.js and shells stays out.
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    # SDL's audio resumes the browser's audio context at the first touch through these.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${HG_WEB_LIBRARY_FUNCS}"
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_hg_web_start\",\"_hg_web_sync_saves\",\"_hg_web_save_now\",\"_hg_web_stop\",\"_hg_web_pause_level\",\"_hg_web_saves_problem\",\"_hg_web_state\",\"_hg_web_frame_times\",\"_hg_web_world_to_screen\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"UTF8ToString\"]"
    # This emscripten's HTML minifier crashes.
    -sMINIFY_HTML=0)
# The page's service worker, manifest, icons and precompressed copies, after each link.
set(HG_WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/package_page.py ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/icon-192.png
    ${CMAKE_SOURCE_DIR}/web/icon-512.png)
set_property(TARGET huegates_web APPEND PROPERTY LINK_DEPENDS ${HG_WEB_PAGE_FILES})
# One more of binaryen's size passes over the linked module: emscripten's own leaves some 30 KB
# of code it still finds to fold (6 KB of the download, for a few seconds). The features are
# those emscripten's output already uses, so no browser that ran it before is left out.
find_program(HG_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET huegates_web POST_BUILD
    COMMAND ${HG_WASM_OPT} -Oz --mvp-features --enable-mutable-globals ${HG_WEB_DIST}/index.wasm
            -o ${HG_WEB_DIST}/index.wasm
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/package_page.py ${HG_WEB_DIST} VERBATIM)
