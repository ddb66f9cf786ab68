# Binary data tables and random-name tables, compiled by lw_tablec from the
# readable sources in assets/tables/ and assets/names/.
add_executable(lw_tablec
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/Checks.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/Schema.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/Source.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/Table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablec/Texts.cpp)
target_include_directories(lw_tablec PRIVATE ${LW_ROOT})
# A fixed place, so tests can run the compiler on their own fixtures.
set_target_properties(lw_tablec PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(LW_TABLE_SRC ${LW_ROOT}/assets/tables)
set(LW_TABLE_INPUTS
  ${LW_TABLE_SRC}/map.tsv ${LW_TABLE_SRC}/exp.tsv ${LW_TABLE_SRC}/item.tsv
  ${LW_TABLE_SRC}/monster.tsv ${LW_TABLE_SRC}/buffer.tsv ${LW_TABLE_SRC}/shop.tsv)
set(LW_TABLE_OUTPUTS
  ${LW_ASSET_DIR}/MapData.dat ${LW_ASSET_DIR}/ExpData.dat ${LW_ASSET_DIR}/ItemData.dat
  ${LW_ASSET_DIR}/MonsterData.dat ${LW_ASSET_DIR}/BufferData.dat ${LW_ASSET_DIR}/ShopData.dat)
add_custom_command(OUTPUT ${LW_TABLE_OUTPUTS}
  COMMAND lw_tablec tables ${LW_TABLE_SRC} ${LW_ASSET_DIR}
  DEPENDS lw_tablec ${LW_TABLE_INPUTS}
  COMMENT "Compiling data tables"
  VERBATIM)

set(LW_NAME_SRC ${LW_ROOT}/assets/names)
set(LW_NAME_INPUTS
  ${LW_NAME_SRC}/given_names.txt ${LW_NAME_SRC}/surnames.txt ${LW_NAME_SRC}/last_words.txt)
set(LW_NAME_OUTPUTS
  ${LW_ASSET_DIR}/NameMData.dat ${LW_ASSET_DIR}/NameXData.dat ${LW_ASSET_DIR}/LastWordsData.dat)
add_custom_command(OUTPUT ${LW_NAME_OUTPUTS}
  COMMAND lw_tablec names ${LW_NAME_SRC} ${LW_ASSET_DIR}
  DEPENDS lw_tablec ${LW_NAME_INPUTS}
  COMMENT "Compiling random-name tables"
  VERBATIM)

add_custom_target(lw_tables DEPENDS ${LW_TABLE_OUTPUTS} ${LW_NAME_OUTPUTS})
add_dependencies(lw_assets lw_tables)
