#!/usr/bin/env bash
# The web build: the game compiled to WebAssembly with Debian's emscripten, for any phone's
# browser.
#
#   scripts/web.sh          builds build-web/dist/ (index.html, index.js, .wasm, .data, and what
#                           web/package_page.py adds: service worker, manifest, .gz and .br copies)
#   scripts/web.sh serve    builds, then serves build-web/dist on 127.0.0.1 with web/serve.py
#                           (the compressed copies, cache headers) and prints the address
#   scripts/web.sh test     builds, then drives the page in headless Chromium (tests/web/)
#
# emscripten's own ports download their sources, which this machine cannot, so every library
# the game links is built here from Debian's source packages (`apt-get source`), once, into a
# cache outside the clone keyed by library version and build recipe; later runs and fresh
# clones reuse it. A cold cache costs a few minutes of compiling, printed as it goes.
#
# Environment: HG_WEB_CACHE (default /var/cache/huegates-web), HG_WEB_JOBS (default 4),
# HG_WEB_PORT (default 8765), HG_WEB_BUILD_DIR (default build-web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${HG_WEB_CACHE:-/var/cache/huegates-web}
jobs=${HG_WEB_JOBS:-4}
build=${HG_WEB_BUILD_DIR:-build-web}
port=${HG_WEB_PORT:-8765}

# Debian's nodejs modules (emscripten's acorn, terser, ...) live here, and the machine's node
# does not look there by itself; its experimental fetch breaks emscripten's node steps.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
emulator="/usr/bin/node;--no-experimental-fetch"

say() { echo "web: $*"; }
fail() { echo "web: $*" >&2; exit 1; }

# --- tools ------------------------------------------------------------------------------------

tool_packages=(emscripten chromium ninja-build cmake dpkg-dev python3 gzip brotli zopfli pngquant)

install_tools() {
    local missing=() p
    for p in "${tool_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    # node and npm may come from elsewhere than Debian (whose npm conflicts with other nodes).
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -eq 0 ] || fail "needs these Debian packages: sudo apt-get install -y ${missing[*]}"
    say "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# `apt-get source` needs deb-src entries; add them for exactly the archives apt already uses.
ensure_deb_src() {
    if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    [ "$(id -u)" -eq 0 ] || fail "apt has no deb-src entries; as root this script adds them"
    local added=0 file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        say "adding deb-src entries mirroring $file"
        sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$file" \
            >"/etc/apt/sources.list.d/huegates-src-$(basename "$file")"
        added=1
    done
    if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
        say "adding deb-src lines mirroring /etc/apt/sources.list"
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            >/etc/apt/sources.list.d/huegates-src.list
        added=1
    fi
    [ $added -eq 1 ] || fail "found no apt sources to mirror as deb-src"
    DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# --- libraries --------------------------------------------------------------------------------

# Source package, version, and the recipe's revision: bump the revision when a recipe's flags
# change, so the cache rebuilds that library. libpng and zlib are pinned to the main archive's
# versions (the security archive's newer ones are not always fetchable as source).
libraries=(
    "zlib 1:1.2.13.dfsg-1 2"
    "libpng1.6 1.6.39-2+deb12u5 2"
    "freetype 2.12.1+dfsg-5+deb12u4 2"
    "libogg 1.3.5-3 1"
    "libvorbis 1.3.7-1 2"
    "libsdl2 2.26.5+dfsg-1 4"
    "libsdl2-image 2.6.3+dfsg-1 2"
    "libsdl2-ttf 2.20.1+dfsg-2 2"
    "libsdl2-mixer 2.6.2+dfsg-2 1"
    "box2d 2.4.1-3 1"
    "nlohmann-json3 3.11.2-2 1"
)

# sed reads every line: with head, emcc could write into a closed pipe and fail under pipefail.
emscripten_version() { emcc --version | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p'; }
em_version="" # set once emscripten is installed: every library is built with this version

# Where one library's build is installed: its name and versions, with ':' kept out of paths.
prefix_of() { # name
    local entry name version revision
    for entry in "${libraries[@]}"; do
        read -r name version revision <<<"$entry"
        if [ "$name" = "$1" ]; then
            echo "$cache/emscripten-$em_version/$name-${version//:/_}-r$revision"
            return
        fi
    done
    fail "no library named $1"
}

all_prefixes() {
    local entry name list=""
    for entry in "${libraries[@]}"; do
        read -r name _ <<<"$entry"
        list="$list${list:+;}$(prefix_of "$name")"
    done
    echo "$list"
}

# The source tree of a package, fetched once into the cache.
fetch_source() { # name version
    local sources="$cache/sources/$1-${2//:/_}"
    if [ ! -f "$sources/.fetched" ]; then
        say "fetching the source of $1 $2" >&2
        rm -rf "$sources" && mkdir -p "$sources"
        # apt-get source unpacks the tree with Debian's patches applied, as the desktop
        # libraries are built.
        (cd "$sources" && apt-get source -q "$1=$2" >&2) || fail "could not fetch the source of $1 $2"
        touch "$sources/.fetched"
    fi
    find "$sources" -mindepth 1 -maxdepth 1 -type d | head -1
}

cmake_library() { # source prefix [cmake options...]
    local source=$1 prefix=$2
    shift 2
    local work="$prefix.build"
    rm -rf "$work"
    emcmake cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$(all_prefixes)" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work.log" 2>&1 ||
        { tail -40 "$work.log"; fail "configuring $(basename "$prefix") failed (log: $work.log)"; }
    cmake --build "$work" -j "$jobs" >>"$work.log" 2>&1 &&
        cmake --install "$work" >>"$work.log" 2>&1 ||
        { tail -40 "$work.log"; fail "building $(basename "$prefix") failed (log: $work.log)"; }
    rm -rf "$work"
}

# What runs once, as the page loads (inflating and decoding its pictures, opening its font and
# drawing a text when it changes), is compiled for size; so is SDL, whose part of a frame only
# hands the draws to the browser's WebGL (12 KB of the page gzipped; the browser test's frame
# median stays). The music's decoding and the physics keep the build type's speed.
size_cflags="-Oz -DNDEBUG"
size_flags=(-DCMAKE_C_FLAGS_RELEASE="$size_cflags")

build_zlib() { # source prefix
    local work="$2.build"
    rm -rf "$work" && cp -a "$1" "$work"
    (cd "$work" && CFLAGS="$size_cflags" emconfigure ./configure --static --prefix="$2" &&
        emmake make -j "$jobs" libz.a &&
        mkdir -p "$2/lib" "$2/include" "$2/lib/pkgconfig" &&
        cp libz.a "$2/lib/" && cp zlib.h zconf.h "$2/include/" &&
        cp zlib.pc "$2/lib/pkgconfig/") >"$work.log" 2>&1 ||
        { tail -40 "$work.log"; fail "building zlib failed (log: $work.log)"; }
    rm -rf "$work"
}

# The page's only font is an OpenType font with PostScript (CFF) outlines (check_web_fonts), so
# FreeType is built with the modules that open, hint and smooth-render it and nothing else:
# no TrueType bytecode, Type 1, CID, PFR, bitmap or SVG fonts, no auto-hinter (a CFF font is
# hinted by its own driver), no Mac resource forks, variations or glyph-name tables.
freetype_modules=("FT_Driver_ClassRec cff_driver_class" "FT_Module_Class psaux_module_class"
    "FT_Module_Class psnames_module_class" "FT_Module_Class pshinter_module_class"
    "FT_Module_Class sfnt_module_class" "FT_Renderer_Class ft_smooth_renderer_class")
freetype_options_off=(FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_MAC_FONTS
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_GX_VAR_SUPPORT
    TT_CONFIG_OPTION_BDF)

build_freetype() { # source prefix [cmake options...]
    local source=$1 prefix=$2 option
    shift 2
    local tree="$prefix.src"
    rm -rf "$tree" && cp -a "$source" "$tree"
    local module type class
    for module in "${freetype_modules[@]}"; do
        read -r type class <<<"$module"
        grep -q "FT_USE_MODULE( $type, $class )" "$source/include/freetype/config/ftmodule.h" ||
            fail "FreeType $(basename "$source") has no module $class"
        echo "FT_USE_MODULE( $type, $class )"
    done >"$tree/include/freetype/config/ftmodule.h"
    for option in "${freetype_options_off[@]}"; do
        sed -i -E "s|^#define ${option}\b.*|/* #undef ${option} */|" \
            "$tree/include/freetype/config/ftoption.h"
    done
    # Without FT_REQUIRE_ZLIB FreeType compiles its own copy of zlib, whose crc32_z then
    # clashes with the real zlib's at link time.
    cmake_library "$tree" "$prefix" "$@" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    rm -rf "$tree"
}

# The page only decodes Ogg Vorbis, but libvorbis's tables of floor, residue and mapping
# routines name the encoder's too, so the linker keeps them (its analysis, psychoacoustics and
# FFT: some 30 KB): those entries are left empty here. Nothing on the page encodes, and a
# decoder never calls them.
vorbis_encoder_entries=("mapping0.c &mapping0_forward," "res0.c &res1_class,"
    "res0.c &res1_forward," "res0.c &res2_class," "res0.c &res2_forward,")

build_vorbis() { # source prefix [cmake options...]
    local source=$1 prefix=$2 entry file name
    shift 2
    local tree="$prefix.src"
    rm -rf "$tree" && cp -a "$source" "$tree"
    for entry in "${vorbis_encoder_entries[@]}"; do
        read -r file name <<<"$entry"
        grep -qxF "  $name" "$tree/lib/$file" ||
            fail "libvorbis $(basename "$source") has no entry $name in lib/$file"
        sed -i "s|^  $name\$|  NULL,|" "$tree/lib/$file"
    done
    cmake_library "$tree" "$prefix" "$@"
    rm -rf "$tree"
}

build_library() { # name source prefix
    local z png ft ogg vorbis sdl
    z=$(prefix_of zlib) png=$(prefix_of libpng1.6) ft=$(prefix_of freetype)
    ogg=$(prefix_of libogg) vorbis=$(prefix_of libvorbis) sdl=$(prefix_of libsdl2)
    local zlib_flags=(-DZLIB_LIBRARY="$z/lib/libz.a" -DZLIB_INCLUDE_DIR="$z/include")
    case $1 in
    zlib) build_zlib "$2" "$3" ;;
    # The page reads PNG files and never writes one (SDL_image is built without saving).
    libpng1.6) echo "option WRITE off" >"$3.dfa"
        cmake_library "$2" "$3" "${zlib_flags[@]}" "${size_flags[@]}" -DDFA_XTRA="$3.dfa" \
            -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
            -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_EXECUTABLES=ON
        rm -f "$3.dfa" ;;
    freetype) build_freetype "$2" "$3" "${zlib_flags[@]}" "${size_flags[@]}" ;;
    libogg) cmake_library "$2" "$3" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis) build_vorbis "$2" "$3" -DOGG_ROOT="$ogg" -DOGG_INCLUDE_DIR="$ogg/include" \
        -DOGG_LIBRARY="$ogg/lib/libogg.a" ;;
    # The browser build has no threads; SDL's audio and timers run from the main loop. A page
    # has no joystick, haptics or sensors; SDL's own iconv stands in for the C library's,
    # whose Chinese, Japanese and Korean code-page tables nothing here converts to; no texture
    # or surface is YUV or run-length encoded, and none has fewer than 8 bits a pixel, a
    # palette or 16-bit colour (SDL's generic blitter converts such a one, should it come).
    # The page's pictures reach the GPU as they were decoded or drawn (SDL's GLES2 renderer
    # takes both of their 32-bit layouts), so the specialised surface blitters, some 160 KB of
    # code, are left out too: the generic one converts what little else comes, once, on load.
    # What is left out costs the page's download.
    libsdl2) cmake_library "$2" "$3" "${size_flags[@]}" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_SYSTEM_ICONV=OFF -DCMAKE_C_FLAGS="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 \
            -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0 \
            -DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_N=0 -DSDL_HAVE_BLIT_AUTO=0" ;;
    libsdl2-image) cmake_library "$2" "$3" -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
        -DPNG_PNG_INCLUDE_DIR="$png/include" -DPNG_LIBRARY="$png/lib/libpng16.a" \
        "${zlib_flags[@]}" "${size_flags[@]}" -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_BMP=OFF \
        -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
        -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
        -DSDL2IMAGE_XV=OFF ;;
    # CJK text needs no shaping, so SDL_ttf is built on FreeType alone.
    libsdl2-ttf) cmake_library "$2" "$3" -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
        -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2" \
        -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" "${zlib_flags[@]}" "${size_flags[@]}" \
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    # Built in, not loaded at run time: a browser has no libvorbisfile to open.
    libsdl2-mixer) cmake_library "$2" "$3" -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
        -DOgg_DIR="$ogg/lib/cmake/Ogg" -DVorbis_DIR="$vorbis/lib/cmake/Vorbis" \
        -DCMAKE_C_FLAGS="-I$ogg/include" \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON ;;
    box2d) cmake_library "$2" "$3" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF ;;
    nlohmann-json3) cmake_library "$2" "$3" -DJSON_BuildTests=OFF -DJSON_Install=ON ;;
    *) fail "no recipe for $1" ;;
    esac
}

build_libraries() {
    local entry name version revision prefix started
    for entry in "${libraries[@]}"; do
        read -r name version revision <<<"$entry"
        prefix=$(prefix_of "$name")
        if [ -f "$prefix/.built" ]; then
            say "$name $version: cached"
            continue
        fi
        started=$SECONDS
        say "building $name $version for wasm into $prefix"
        local source
        source=$(fetch_source "$name" "$version")
        rm -rf "$prefix"
        mkdir -p "$(dirname "$prefix")"
        build_library "$name" "$source" "$prefix"
        touch "$prefix/.built"
        say "built $name in $((SECONDS - started)) s"
    done
}

# --- the game ---------------------------------------------------------------------------------

# The page's FreeType opens only OpenType fonts with PostScript outlines (freetype_modules):
# say so here rather than leave a page without text.
check_web_fonts() {
    local font
    for font in assets/fonts/*.otf assets/fonts/*.ttf assets/fonts/*.ttc; do
        [ -e "$font" ] || continue
        cmp -s -n 4 "$font" <(printf OTTO) ||
            fail "$font is not an OpenType font with CFF outlines, the only kind the web" \
                "build's FreeType opens (freetype_modules in scripts/web.sh)"
    done
}

build_game() {
    say "building the game into $build/"
    mkdir -p "$build"
    emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHG_TESTS=OFF -DHG_BENCHMARKS=OFF -DHG_WEB_PREFIXES="$(all_prefixes)" \
        -DCMAKE_FIND_ROOT_PATH="$(all_prefixes)" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" >"$build/configure.log" 2>&1 ||
        { tail -30 "$build/configure.log"; fail "configuring the game failed (log: $build/configure.log)"; }
    cmake --build "$build" -j "$jobs" --target huegates_web
    report_size
}

# What a phone downloads: every file of the page as web/serve.py sends it, brotli or gzip.
report_size() {
    local file size gz br total_gz=0 total_br=0
    for file in "$build"/dist/*; do
        case $file in *.gz | *.br | *.tmp) continue ;; esac
        size=$(stat -c %s "$file")
        gz=$size br=$size
        [ -f "$file.gz" ] && gz=$(stat -c %s "$file.gz")
        br=$gz
        [ -f "$file.br" ] && br=$(stat -c %s "$file.br")
        total_gz=$((total_gz + gz)) total_br=$((total_br + br))
        printf 'web:   %-21s %9d bytes, %9d gzip, %9d brotli\n' "$(basename "$file")" "$size" "$gz" "$br"
    done
    awk -v g="$total_gz" -v b="$total_br" \
        'BEGIN { printf "web: download %.2f MB with brotli, %.2f MB with gzip\n", b / 1e6, g / 1e6 }'
}

serve() {
    say "serving $build/dist at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 web/serve.py --bind 127.0.0.1 --port "$port" "$build/dist"
}

run_browser_test() {
    (cd tests/web && if [ ! -d node_modules/puppeteer-core ]; then npm ci --no-audit --no-fund; fi)
    HG_WEB_DIST="$root/$build/dist" node --no-experimental-fetch tests/web/play.test.mjs
}

main() {
    local command=${1:-build}
    case $command in
    build | serve | test | libraries) ;;
    *) fail "usage: scripts/web.sh [build|serve|test|libraries]" ;;
    esac
    install_tools
    ensure_deb_src
    em_version=$(emscripten_version)
    mkdir -p "$cache"
    build_libraries
    [ "$command" = libraries ] && return 0
    check_web_fonts
    build_game
    case $command in
    serve) serve ;;
    test) run_browser_test ;;
    esac
}

main "$@"
