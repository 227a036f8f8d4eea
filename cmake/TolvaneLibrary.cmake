# tolvane_add_program(<name> <sources> LIBS <targets>)
# One of the suite's programs: built into the run folder, and part of `programs`.
function(tolvane_add_program name)
  cmake_parse_arguments(P "" "" "LIBS" ${ARGN})
  add_executable(${name} ${P_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  add_dependencies(programs ${name})
endfunction()

# tolvane_export(<target> [HEADERS <files>])
# Whoever links <target> includes its headers by their path from the project root
# ("annotation/paintwidget.h", "platform/video/videotypes.h") and sees no other folder of
# the project through it. Each target gets an include root of its own in the build tree,
# holding a link to its folder, or with HEADERS to those headers only. Sources include
# headers of their own folder without the path: the compiler looks beside the includer
# first.
function(tolvane_export target)
  cmake_parse_arguments(E "" "" "HEADERS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  if(E_HEADERS)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${E_HEADERS})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
