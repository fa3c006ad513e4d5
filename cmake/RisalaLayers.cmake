# risala_include_root(TARGET FOLDER [HEADERS h1.h h2.h ...])
# Gives TARGET an include root of its own in the build tree, so that "FOLDER/name.h"
# resolves for the target itself and for the targets that link it (PUBLIC), and for
# nobody else. With no include root over the whole source tree, a folder sees exactly
# the folders its target links.
# Without HEADERS the root holds a link to the whole source folder. With HEADERS it
# holds links to those headers alone (the library's public ones); the target itself
# sees every header of its folder through a second, private root.
function(risala_include_root target folder)
  cmake_parse_arguments(R "" "" "HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  if(NOT R_HEADERS)
    risala_link_folder(${root} ${folder})
    target_include_directories(${target} PUBLIC ${root})
    return()
  endif()
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${R_HEADERS})
    if(NOT EXISTS ${root}/${folder}/${header})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  set(private ${CMAKE_BINARY_DIR}/include/${target}-private)
  risala_link_folder(${private} ${folder})
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${private})
endfunction()

# The link ROOT/FOLDER to the source folder FOLDER.
function(risala_link_folder root folder)
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
endfunction()

# risala_window_library(TARGET FOLDER)
# A window library's headers include the ui_*.h that uic generates for its .ui files;
# whoever includes a window's header needs that directory too.
function(risala_window_library target folder)
  risala_include_root(${target} ${folder} ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
endfunction()
