# Runs cmake/CheckIncludes.cmake on small scratch trees, one per case, and
# compares its verdict and its message with what each case expects.
#   cmake -DLW_ROOT=<repository> -DSCRATCH=<empty dir> -P IncludeCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)

# A fresh tree for a case, with the same headers to include in every case and
# an empty list of known upward includes.
function(tree name)
  set(root ${SCRATCH}/${name})
  file(REMOVE_RECURSE ${root})
  foreach(header app/CMainApp.h net/FrameCodec.h model/PlayerInfo.h engine/Node.h
                 engine/sdl/SdlRenderer.h tests/Helper.h)
    file(WRITE ${root}/${header} "#pragma once\n")
  endforeach()
  file(WRITE ${root}/known.txt "")
endfunction()

# A file of the case's tree ("known.txt" is the list of known upward includes).
function(put name path content)
  file(WRITE ${SCRATCH}/${name}/${path} "${content}")
endfunction()

# Runs the check on the case's tree: PASS or FAIL, and a text its output holds.
function(expect name verdict expected)
  set(root ${SCRATCH}/${name})
  set(stamp ${root}/check.stamp)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLW_ROOT=${root} -DKNOWN=${root}/known.txt -DSTAMP=${stamp}
            -P ${LW_ROOT}/cmake/CheckIncludes.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(problem "")
  if(verdict STREQUAL "PASS" AND NOT result EQUAL 0)
    set(problem "should pass but failed")
  elseif(verdict STREQUAL "PASS" AND NOT EXISTS ${stamp})
    set(problem "passed without touching its stamp")
  elseif(verdict STREQUAL "FAIL" AND result EQUAL 0)
    set(problem "should fail but passed")
  elseif(verdict STREQUAL "FAIL" AND EXISTS ${stamp})
    set(problem "failed but touched its stamp")
  endif()
  if(problem STREQUAL "" AND NOT expected STREQUAL "")
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      set(problem "does not say \"${expected}\"")
    endif()
  endif()
  if(problem STREQUAL "")
    message(STATUS "ok   ${name}")
  else()
    message(NOTICE "FAIL ${name}: ${problem}\n${out}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# The usual case: one file in a fresh tree.
function(one_file name verdict expected path content)
  tree(${name})
  put(${name} ${path} "${content}")
  expect(${name} ${verdict} "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

one_file(own_and_allowed_rooms PASS
  ""
  model/PlayerRank.cpp "#include \"model/PlayerInfo.h\"\n#include \"net/FrameCodec.h\"\n#include \"engine/Node.h\"\n#include <vector>\n")

# Semicolons, brackets and blank lines before the include must not shift its line.
one_file(upward_include FAIL
  "model/Rank.cpp:5: error: includes \"app/CMainApp.h\" of room app, but room model may include only engine, net, data, services"
  model/Rank.cpp "#include \"model/PlayerInfo.h\"\nint a[2]; // [\n\nvoid f() {}\n  #  include \"app/CMainApp.h\"\n")

tree(listed_upward_include)
put(listed_upward_include model/Rank.cpp "#include \"app/CMainApp.h\"\n")
put(listed_upward_include known.txt "# still to be cut\nmodel/Rank.cpp -> app/CMainApp.h\n")
expect(listed_upward_include PASS "")

tree(listed_for_another_file)
put(listed_for_another_file model/Rank.cpp "#include \"app/CMainApp.h\"\n")
put(listed_for_another_file model/Other.cpp "#include \"app/CMainApp.h\"\n")
put(listed_for_another_file known.txt "model/Rank.cpp -> app/CMainApp.h\n")
expect(listed_for_another_file FAIL "model/Other.cpp:1: error: includes \"app/CMainApp.h\"")

tree(listed_include_gone)
put(listed_include_gone model/Rank.cpp "#include \"model/PlayerInfo.h\"\n")
put(listed_include_gone known.txt "model/Rank.cpp -> app/CMainApp.h\n")
expect(listed_include_gone FAIL "\"model/Rank.cpp -> app/CMainApp.h\" is no longer included")

# <net/if.h> is a system header, not one of the tree's.
one_file(angle_brackets_into_the_tree FAIL
  "net/Codec.cpp:2: error: includes \"model/PlayerInfo.h\""
  net/Codec.cpp "#include <net/if.h>\n#include <model/PlayerInfo.h>\n")

one_file(relative_path_up FAIL
  "net/Codec.cpp:1: error: includes \"app/CMainApp.h\" of room app"
  net/Codec.cpp "#include \"../app/CMainApp.h\"\n")

one_file(header_not_written_yet FAIL
  "net/Codec.h:1: error: includes \"events/EventHub.h\" of room events"
  net/Codec.h "#include \"events/EventHub.h\"\n")

one_file(nested_room_up FAIL
  "engine/Node.cpp:1: error: includes \"engine/sdl/SdlRenderer.h\" of room engine/sdl, but room engine may include no other room"
  engine/Node.cpp "#include \"engine/sdl/SdlRenderer.h\"\n")

one_file(nested_room_down PASS
  ""
  engine/sdl/SdlRenderer.cpp "#include \"engine/sdl/SdlRenderer.h\"\n#include \"engine/Node.h\"\n")

one_file(server_on_the_client FAIL
  "server/Rules.cpp:2: error: includes \"model/PlayerInfo.h\" of room model, but room server may include only engine, net, data"
  server/Rules.cpp "#include \"net/FrameCodec.h\"\n#include \"model/PlayerInfo.h\"\n")

one_file(outside_every_room FAIL
  "model/Rank.cpp:1: error: includes \"tests/Helper.h\", which lies in no room"
  model/Rank.cpp "#include \"tests/Helper.h\"\n")

one_file(commented_out_include PASS
  ""
  model/Rank.cpp "// #include \"app/CMainApp.h\"\n")

# scripts/rooms prune deletes the listed lines no include matches any more,
# and a comment left with none, and keeps the rest as it was.
tree(prune)
file(COPY ${LW_ROOT}/scripts/rooms DESTINATION ${SCRATCH}/prune/scripts)
file(COPY ${LW_ROOT}/cmake/Rooms.cmake ${LW_ROOT}/cmake/CheckIncludes.cmake DESTINATION ${SCRATCH}/prune/cmake)
put(prune model/Rank.cpp "#include \"app/CMainApp.h\"\n")
put(prune cmake/known-upward-includes.txt
  "# Header.\n\n# Cut already.\nnet/Codec.cpp -> app/CMainApp.h\n\n# Still made.\nmodel/Rank.cpp -> app/CMainApp.h\nmodel/Gone.cpp -> app/CMainApp.h\n")
execute_process(COMMAND bash ${SCRATCH}/prune/scripts/rooms prune
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ ${SCRATCH}/prune/cmake/known-upward-includes.txt pruned)
set(wanted "# Header.\n\n# Still made.\nmodel/Rank.cpp -> app/CMainApp.h\n")
if(result EQUAL 0 AND pruned STREQUAL wanted)
  message(STATUS "ok   prune")
else()
  message(NOTICE "FAIL prune: exit ${result}, list now:\n${pruned}\n${out}")
  math(EXPR failures "${failures} + 1")
endif()

# The repository's own rooms and list, with one upward include added: the list
# of known ones must not cover it.
set(copy ${SCRATCH}/repository_with_upward_include)
file(REMOVE_RECURSE ${copy})
include(${LW_ROOT}/cmake/Rooms.cmake)
foreach(room IN LISTS LW_ROOMS)
  if(IS_DIRECTORY ${LW_ROOT}/${room})
    get_filename_component(parent ${copy}/${room} DIRECTORY)
    file(COPY ${LW_ROOT}/${room} DESTINATION ${parent})
  endif()
endforeach()
file(COPY ${LW_ROOT}/cmake/known-upward-includes.txt DESTINATION ${copy})
file(RENAME ${copy}/known-upward-includes.txt ${copy}/known.txt)
file(READ ${copy}/net/FrameCodec.h codec)
put(repository_with_upward_include net/FrameCodec.h "#include \"model/PlayerInfo.h\"\n${codec}")
expect(repository_with_upward_include FAIL
  "net/FrameCodec.h:1: error: includes \"model/PlayerInfo.h\" of room model, but room net may include only engine")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
