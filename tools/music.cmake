# Background music: lw_musicgen synthesises each loop as WAV; lame encodes it
# to MP3 in ${LW_ASSET_DIR}. lame comes from the Debian package of that name.
add_executable(lw_musicgen ${CMAKE_CURRENT_SOURCE_DIR}/music/musicgen.cpp)
if(NOT LW_SANITIZE)
  target_compile_options(lw_musicgen PRIVATE -O2)
endif()
find_program(LW_LAME lame)

set(LW_MUSIC_OUTPUTS)
foreach(loop main loading)
  set(wav ${CMAKE_CURRENT_BINARY_DIR}/${loop}.wav)
  set(mp3 ${LW_ASSET_DIR}/${loop}.mp3)
  if(LW_LAME)
    add_custom_command(
      OUTPUT ${mp3}
      COMMAND lw_musicgen ${loop} ${wav}
      COMMAND ${LW_LAME} --quiet --noreplaygain -m m -b 96 ${wav} ${mp3}.tmp
      COMMAND ${CMAKE_COMMAND} -E rename ${mp3}.tmp ${mp3}
      DEPENDS lw_musicgen
      COMMENT "Synthesising and encoding ${loop}.mp3"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${mp3}
      COMMAND ${CMAKE_COMMAND} -E echo "error: lame is not installed; install the Debian package lame to encode ${loop}.mp3"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
  endif()
  list(APPEND LW_MUSIC_OUTPUTS ${mp3})
endforeach()
# Sound effects, packaged as WAV.
foreach(effect click hit kill death levelup pickup)
  set(wav ${LW_ASSET_DIR}/sfx_${effect}.wav)
  add_custom_command(
    OUTPUT ${wav}
    COMMAND lw_musicgen ${effect} ${wav}
    DEPENDS lw_musicgen
    COMMENT "Synthesising sfx_${effect}.wav"
    VERBATIM)
  list(APPEND LW_MUSIC_OUTPUTS ${wav})
endforeach()
add_custom_target(lw_music DEPENDS ${LW_MUSIC_OUTPUTS})
add_dependencies(lw_assets lw_music)
