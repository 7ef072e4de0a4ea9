# The browser build: emcmake cmake -DQUADRIM_WEB_PREFIX=DIR -DQUADRIM_ASSETS_FROM=NATIVE_BUILD/assets.
# DIR holds SDL2, pugixml, zlib, libpng, LZ4, SQLite and FreeType built for WebAssembly (scripts/web builds
# them from Debian's sources); the assets come from a native tree, whose tools generate them.
# The target quadrim_site makes ${PROJECT_BINARY_DIR}/site: index.html, its script, the program,
# the assets' package, the web app's manifest, icons and service worker, a folder any static web
# server can host.
set(QUADRIM_WEB_PREFIX "" CACHE PATH "SDL2 and the other libraries built for the browser")
set(QUADRIM_ASSETS_FROM "" CACHE PATH "Generated assets folder of a native build tree")
if(NOT QUADRIM_WEB_PREFIX OR NOT QUADRIM_ASSETS_FROM)
  message(FATAL_ERROR "the browser build needs QUADRIM_WEB_PREFIX and QUADRIM_ASSETS_FROM (scripts/web sets them)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${QUADRIM_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${QUADRIM_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${QUADRIM_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# RapidJSON and stb are header-only: Debian's copies, alone, on the include path.
set(web_headers "${PROJECT_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
file(CREATE_LINK /usr/include/rapidjson "${web_headers}/rapidjson" SYMBOLIC)
file(CREATE_LINK /usr/include/stb "${web_headers}/stb" SYMBOLIC)
include_directories(SYSTEM "${web_headers}")

# WebAssembly SIMD for the game and the libraries alike (scripts/web builds those with the same
# flag): the browsers the page targets all run it, and the drawing is measurably faster.
add_compile_options(-msimd128)
add_link_options(-msimd128)

add_subdirectory(src)
target_include_directories(quadrim_sdl SYSTEM PRIVATE "${QUADRIM_WEB_PREFIX}/include/SDL2")
target_include_directories(quadrim_engine SYSTEM PRIVATE "${web_headers}/stb")

# The assets the page loads: the texture pack holds every picture's pixels, so the PNG files it
# holds go into the package as empty files, which keep their names findable.
set(site "${PROJECT_BINARY_DIR}/site")
set(staged "${PROJECT_BINARY_DIR}/web-assets")
add_custom_target(quadrim_web_assets
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/web/stage_assets.py" "${QUADRIM_ASSETS_FROM}" "${staged}"
  BYPRODUCTS "${staged}.stamp"
  COMMENT "Staging the page's assets"
  VERBATIM)

set(app "${PROJECT_SOURCE_DIR}/apps/quadrim")
add_executable(quadrim ${app}/main.cpp ${app}/QuadrimApplication.cpp ${app}/NativeMethods.cpp)
# libpng static needs zlib after it (its pkg-config file names it only as private).
target_link_libraries(quadrim PRIVATE quadrim_game quadrim_sdl "${QUADRIM_WEB_PREFIX}/lib/libSDL2_mixer.a"
                                      "${QUADRIM_WEB_PREFIX}/lib/libz.a")
# The page renders its bitmap fonts from their faces when first used (engine/fonts, FreeType).
target_link_libraries(quadrim PRIVATE quadrim_engine_fonts)
target_compile_definitions(quadrim PRIVATE QUADRIM_ASSET_DIR="/assets/" QUADRIM_INSTALLED_ASSETS="."
                                           QUADRIM_PACKAGED_ASSETS="." QUADRIM_VERSION="${PROJECT_VERSION}")
add_dependencies(quadrim quadrim_web_assets)
# Function names in the program and emscripten's runtime checks: readable stacks for a crash.
option(QUADRIM_WEB_DEBUG "Browser build with function names and runtime checks" OFF)
if(QUADRIM_WEB_DEBUG)
  target_link_options(quadrim PRIVATE --profiling-funcs -sASSERTIONS=1)
endif()
set(web "${PROJECT_SOURCE_DIR}/src/engine/web")
target_link_options(quadrim PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sENVIRONMENT=web -sFETCH=1 -lidbfs.js -lwebsocket.js
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString] -sFORCE_FILESYSTEM=1
  "SHELL:--js-library ${web}/runtime-deps.js"
  "SHELL:--pre-js ${web}/page.js"
  "SHELL:--preload-file ${staged}@/assets/")
set_target_properties(quadrim PROPERTIES OUTPUT_NAME quadrim SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}"
                      LINK_DEPENDS "${web}/page.js;${web}/runtime-deps.js;${staged}.stamp")
# The web app's icons, rendered from the picture the game draws its own icon from, as the
# desktop's are.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_source "${PROJECT_SOURCE_DIR}/assets/svg/Icon-100.svg")
set(site_icons "")
foreach(size 192 512)
  add_custom_command(
    OUTPUT "${site}/icons/icon-${size}.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${site}/icons"
    COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --format png --output "${site}/icons/icon-${size}.png"
            "${icon_source}"
    DEPENDS "${icon_source}"
    COMMENT "Web app icon ${size}x${size}"
    VERBATIM)
  list(APPEND site_icons "${site}/icons/icon-${size}.png")
endforeach()
add_custom_command(
  OUTPUT "${site}/icons/icon.svg"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site}/icons"
  COMMAND "${RSVG_CONVERT}" --format svg --output "${site}/icons/icon.svg" "${icon_source}"
  DEPENDS "${icon_source}"
  COMMENT "Web app icon scalable"
  VERBATIM)
list(APPEND site_icons "${site}/icons/icon.svg")
# The page itself loads quadrim.js (emscripten's own HTML output would be minified by a tool that
# fails in this emscripten). The service worker is written last, from every other file of the site.
add_custom_target(quadrim_site
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${app}/web/index.html" "${site}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${app}/web/manifest.webmanifest" "${site}/manifest.webmanifest"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/web/stamp_site.py" "${site}"
          "${app}/web/service-worker.js" "${PROJECT_VERSION}"
  DEPENDS quadrim ${site_icons}
  COMMENT "The page: ${site}/index.html"
  VERBATIM)

# The font generator built from the page's own font maker and FreeType, to run under node:
# tests/web/fonts_suite.py holds what it writes to the desktop's font files, so the page's glyphs
# are the desktop's pixels. Built with the site, kept outside it.
add_executable(quadrim_fontgen_node "${PROJECT_SOURCE_DIR}/tools/fontgen/main.cpp"
                                    "${PROJECT_SOURCE_DIR}/tools/fontgen/PngPage.cpp")
target_link_libraries(quadrim_fontgen_node PRIVATE quadrim_engine_fonts "${QUADRIM_WEB_PREFIX}/lib/libpng16.a"
                                                   "${QUADRIM_WEB_PREFIX}/lib/libz.a")
target_include_directories(quadrim_fontgen_node SYSTEM PRIVATE "${QUADRIM_WEB_PREFIX}/include")
target_link_options(quadrim_fontgen_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                                                 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(quadrim_fontgen_node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tools")
add_dependencies(quadrim_site quadrim_fontgen_node)
