# risala_include_root(TARGET FOLDER)
# Gives TARGET an include root of its own in the build tree that holds nothing but a
# link to its source folder, so that "FOLDER/name.h" resolves for the target itself and
# for the targets that link it (PUBLIC), and for nobody else. With no include root
# over the whole source tree, a folder sees exactly the folders its target links.
function(risala_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# risala_window_library(TARGET FOLDER)
# A window library's headers include the ui_*.h that uic generates for its .ui files;
# whoever includes a window's header needs that directory too.
function(risala_window_library target folder)
  risala_include_root(${target} ${folder})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
endfunction()
