# The host's text renderer loads its CJK font from ${LW_ASSET_DIR}/fonts/.
# The font comes from the Debian package fonts-wqy-microhei.
set(LW_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(LW_FONT_OUT ${LW_ASSET_DIR}/fonts/wqy-microhei.ttc)
if(EXISTS ${LW_CJK_FONT})
  add_custom_command(
    OUTPUT ${LW_FONT_OUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LW_ASSET_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${LW_CJK_FONT} ${LW_FONT_OUT}
    DEPENDS ${LW_CJK_FONT}
    COMMENT "Copying the CJK font"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${LW_FONT_OUT}
    COMMAND ${CMAKE_COMMAND} -E echo "error: ${LW_CJK_FONT} is missing; install the Debian package fonts-wqy-microhei"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(lw_fonts DEPENDS ${LW_FONT_OUT})
add_dependencies(lw_assets lw_fonts)
