# Runs this build tree's font and texture-pack generators on a little of what another tree generated
# (QUADRIM_ASSETS_FROM): a tree that copies its assets still runs its own generators under its own
# flags (the sanitizers). The fonts must come out byte for byte as the other tree's.
#   cmake -DFONTGEN=... -DTEXPACK=... -DCHARSET=... -DFALLBACK=... -DFONTS=stem:file|... -DREFERENCE=dir
#         -DOUT=dir -P check_generators.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/fonts")
string(REPLACE "|" ";" fonts "${FONTS}")
foreach(font IN LISTS fonts)
  string(REPLACE ":" ";" parts "${font}")
  list(GET parts 0 stem)
  list(GET parts 1 face)
  execute_process(COMMAND "${FONTGEN}" --font "${face}" --fallback "${FALLBACK}" --size 20 --charset "${CHARSET}"
                          --out "${OUT}/fonts/${stem}_20" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quadrim_fontgen ${stem} 20 failed: ${status}")
  endif()
  file(GLOB made RELATIVE "${OUT}/fonts" "${OUT}/fonts/${stem}_20.fnt" "${OUT}/fonts/${stem}_20_*.png")
  list(LENGTH made count)
  if(count LESS 2)
    message(FATAL_ERROR "quadrim_fontgen ${stem} 20 made ${made}, not a .fnt and its pages")
  endif()
  foreach(name IN LISTS made)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/fonts/${name}" "${REFERENCE}/fonts/${name}"
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "fonts/${name} differs from ${REFERENCE}/fonts/${name}")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND "${TEXPACK}" --root "${REFERENCE}" --out "${OUT}/small.pack" ImagesSmall RESULT_VARIABLE status)
file(SIZE "${OUT}/small.pack" size)
if(NOT status EQUAL 0 OR size EQUAL 0)
  message(FATAL_ERROR "quadrim_texpack on ImagesSmall failed: ${status}")
endif()
file(REMOVE_RECURSE "${OUT}")
