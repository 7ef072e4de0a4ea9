# The game's PNG decoder (libpng, over zlib) compiled from Debian's source with the fuzzer's
# coverage counters, for the PNG fuzz target: the system's libraries carry none for the fuzzer to
# steer by. scripts/debian-source fetches the sources; scripts/test passes their folders.
set(QUADRIM_FUZZ_LIBPNG_SOURCE "" CACHE PATH "libpng's unpacked Debian source for the PNG fuzz target (scripts/debian-source libpng1.6)")
set(QUADRIM_FUZZ_ZLIB_SOURCE "" CACHE PATH "zlib's unpacked Debian source for the PNG fuzz target (scripts/debian-source zlib)")

# PNG_VERSION_VAR is set to the PNG_LIBPNG_VER_STRING of the png.h at HEADER, empty without one.
function(quadrim_png_header_version header version_var)
  set(version "")
  if(EXISTS "${header}")
    file(STRINGS "${header}" line REGEX "^#define PNG_LIBPNG_VER_STRING ")
    string(REGEX REPLACE "^.*\"([^\"]*)\".*$" "\\1" version "${line}")
  endif()
  set(${version_var} "${version}" PARENT_SCOPE)
endfunction()

# quadrim_instrumented_png(TARGET) - the OBJECT library TARGET with libpng and zlib, instrumented,
# when both sources are given and the libpng source is the version of the system's png.h (which
# the game's decoder is compiled against); otherwise no TARGET, and the configure log says why.
# Linked as objects, its png_* functions take the place of the system library's in the program.
function(quadrim_instrumented_png target)
  set(png "${QUADRIM_FUZZ_LIBPNG_SOURCE}")
  set(zlib "${QUADRIM_FUZZ_ZLIB_SOURCE}")
  if(NOT png OR NOT EXISTS "${png}/png.h" OR NOT EXISTS "${png}/scripts/pnglibconf.h.prebuilt")
    message(STATUS "png_fuzz: no libpng source in QUADRIM_FUZZ_LIBPNG_SOURCE ('${png}'; "
                   "scripts/debian-source libpng1.6 fetches it): steering by stb_image's PNG reader instead")
    return()
  endif()
  if(NOT zlib OR NOT EXISTS "${zlib}/zlib.h" OR NOT EXISTS "${zlib}/zconf.h.in")
    message(STATUS "png_fuzz: no zlib source in QUADRIM_FUZZ_ZLIB_SOURCE ('${zlib}'; "
                   "scripts/debian-source zlib fetches it): steering by stb_image's PNG reader instead")
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QUADRIM_SYSTEM_PNG QUIET libpng)
  set(system_version "")
  foreach(dir IN LISTS QUADRIM_SYSTEM_PNG_INCLUDE_DIRS)
    if(NOT system_version)
      quadrim_png_header_version("${dir}/png.h" system_version)
    endif()
  endforeach()
  quadrim_png_header_version("${png}/png.h" source_version)
  if(NOT source_version STREQUAL system_version)
    message(STATUS "png_fuzz: the libpng source is ${source_version}, the system's png.h ${system_version}: "
                   "steering by stb_image's PNG reader instead")
    return()
  endif()

  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  configure_file("${png}/scripts/pnglibconf.h.prebuilt" "${generated}/pnglibconf.h" COPYONLY)
  if(NOT EXISTS "${zlib}/zconf.h")
    configure_file("${zlib}/zconf.h.in" "${generated}/zconf.h" COPYONLY)
  endif()
  set(sources "")
  # Every library source, writers too: nothing these objects call may be left to the system's copy.
  foreach(name png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
               pngwrite pngwtran pngwutil)
    list(APPEND sources "${png}/${name}.c")
  endforeach()
  foreach(name adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
    list(APPEND sources "${zlib}/${name}.c")
  endforeach()
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${target} BEFORE PRIVATE "${generated}" "${png}" "${zlib}")
  # Z_PREFIX names zlib's functions z_*, so this copy never stands in for the system's zlib that
  # other libraries in the program call. The SIMD filters are left out: portable C, all counted.
  target_compile_definitions(${target} PRIVATE Z_PREFIX PNG_ARM_NEON_OPT=0 PNG_MIPS_MSA_OPT=0
                                               PNG_POWERPC_VSX_OPT=0 PNG_INTEL_SSE_OPT=0)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -w)
  message(STATUS "png_fuzz: decoding with libpng ${source_version} built from ${png}, instrumented")
endfunction()
