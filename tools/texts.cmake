# The text table and the server list, compiled by lw_tablec (tools/tables.cmake)
# from assets/texts/ and assets/servers.tsv.
set(LW_TEXT_SRC ${LW_ROOT}/assets/texts)
add_custom_command(OUTPUT ${LW_ASSET_DIR}/commtext.xml
  COMMAND lw_tablec texts ${LW_TEXT_SRC}/keys.txt ${LW_TEXT_SRC}/commtext.tsv ${LW_ASSET_DIR}/commtext.xml
  DEPENDS lw_tablec ${LW_TEXT_SRC}/keys.txt ${LW_TEXT_SRC}/commtext.tsv
  COMMENT "Compiling commtext.xml"
  VERBATIM)
add_custom_command(OUTPUT ${LW_ASSET_DIR}/ServerListData.xml
  COMMAND lw_tablec servers ${LW_ROOT}/assets/servers.tsv ${LW_ASSET_DIR}/ServerListData.xml
  DEPENDS lw_tablec ${LW_ROOT}/assets/servers.tsv
  COMMENT "Compiling ServerListData.xml"
  VERBATIM)
add_custom_target(lw_texts DEPENDS ${LW_ASSET_DIR}/commtext.xml ${LW_ASSET_DIR}/ServerListData.xml)
add_dependencies(lw_assets lw_texts)
