# Sprite-frame sheets: lw_sheetgen draws every frame of assets/art/manifest.txt
# and packs one texture + property list per sheet into ${LW_ASSET_DIR}.
file(GLOB LW_SHEETGEN_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*.cpp)
add_executable(lw_sheetgen ${LW_SHEETGEN_SRC})
target_include_directories(lw_sheetgen PRIVATE ${LW_ROOT})
target_link_libraries(lw_sheetgen PRIVATE PkgConfig::SDL2 Threads::Threads)
if(NOT LW_SANITIZE)
  # The generator runs on every asset build; keep it quick even in Debug trees.
  target_compile_options(lw_sheetgen PRIVATE -O2)
endif()

# Every sheet the manifest may name; the tool refuses a manifest that differs.
set(LW_SHEETS BtnPVR Acount RolePic Btn3 NewGame Map Map1 Anim)
set(LW_ART_MANIFEST ${LW_ROOT}/assets/art/manifest.txt)
set(LW_SHEET_OUTPUTS)
foreach(sheet IN LISTS LW_SHEETS)
  list(APPEND LW_SHEET_OUTPUTS ${LW_ASSET_DIR}/${sheet}.png ${LW_ASSET_DIR}/${sheet}.plist)
endforeach()
string(REPLACE ";" "," LW_SHEETS_CSV "${LW_SHEETS}")

add_custom_command(
  OUTPUT ${LW_SHEET_OUTPUTS}
  COMMAND lw_sheetgen ${LW_ART_MANIFEST} ${LW_ASSET_DIR} --expect ${LW_SHEETS_CSV}
  DEPENDS lw_sheetgen ${LW_ART_MANIFEST}
  COMMENT "Drawing and packing sprite sheets"
  VERBATIM)
add_custom_target(lw_sheets DEPENDS ${LW_SHEET_OUTPUTS})
add_dependencies(lw_assets lw_sheets)
