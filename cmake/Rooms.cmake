# The rooms of the tree. Each room is a folder and one static library,
# lw_<folder> ("/" becomes "_"). A room's files may include the room's own
# headers and those of the rooms it lists; anything else is an include that
# runs back up, and cmake/CheckIncludes.cmake fails the build on it.
# This file is read by the build and by that check.

set(LW_ROOMS)

# lw_room(<folder> <rooms it may include>...)
function(lw_room folder)
  set(LW_ROOMS ${LW_ROOMS} ${folder} PARENT_SCOPE)
  set(LW_ROOM_USES_${folder} ${ARGN} PARENT_SCOPE)
endfunction()

# Client, bottom up.
lw_room(engine)
lw_room(engine/sdl  engine)
lw_room(net         engine)
# The tables read their files through net's memory stream (CBombMemoryStream).
lw_room(data        engine net)
lw_room(services    engine)
lw_room(host        engine)
lw_room(model       engine net data services)
lw_room(events      engine model)
lw_room(session     engine net data services model events host)
# The chat list and the area caption read the player's model.
lw_room(widgets     engine data services model events)
lw_room(screens     engine net data services host model events session widgets)
lw_room(app         engine net data services host model events session widgets screens)
lw_room(desktop     engine net data services host model events session widgets screens app engine/sdl)
# The reference server shares only the engine, the codec and the tables.
lw_room(server      engine net data)

set(LW_ROOM_FILE_PATTERNS *.h *.hpp *.inl *.cpp *.cc)

# The library of a room: engine/sdl -> lw_engine_sdl.
function(lw_room_target room out)
  string(REPLACE "/" "_" name "${room}")
  set(${out} lw_${name} PARENT_SCOPE)
endfunction()

# The room a path (relative to the root) belongs to: the longest room folder
# it lies in, or "" outside every room.
function(lw_room_of path out)
  set(best "")
  set(best_length 0)
  foreach(room IN LISTS LW_ROOMS)
    string(LENGTH "${room}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    string(SUBSTRING "${path}/" ${length} 1 next)
    if(head STREQUAL room AND next STREQUAL "/" AND length GREATER best_length)
      set(best "${room}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every source and header of a room, relative to root, without those of a
# room nested in it (engine/ has no engine/sdl/ files).
function(lw_room_files root room out)
  set(patterns)
  foreach(pattern IN LISTS LW_ROOM_FILE_PATTERNS)
    list(APPEND patterns ${root}/${room}/${pattern})
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE found RELATIVE ${root} ${patterns})
  else()
    file(GLOB_RECURSE found RELATIVE ${root} CONFIGURE_DEPENDS ${patterns})
  endif()
  set(mine)
  foreach(file IN LISTS found)
    lw_room_of("${file}" owner)
    if(owner STREQUAL room)
      list(APPEND mine ${file})
    endif()
  endforeach()
  list(SORT mine)
  set(${out} ${mine} PARENT_SCOPE)
endfunction()

# The known upward includes, one "file -> header" a line, "#" comments.
# Sets <out> to a list of "file>header" pairs.
function(lw_read_known_includes list_file out)
  set(pairs)
  if(EXISTS ${list_file})
    file(STRINGS ${list_file} lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line STREQUAL "")
        continue()
      endif()
      if(NOT line MATCHES "^([^ \t]+)[ \t]*->[ \t]*([^ \t]+)$")
        message(FATAL_ERROR "${list_file}: \"${line}\" is not \"file -> header\"")
      endif()
      list(APPEND pairs "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
    endforeach()
  endif()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()
