# The build's layers. Every platform module and every game folder is one library. A library may
# depend only on libraries declared before it, and it sees only the headers of what it links:
# its folder is reached through an include root of its own (a link to the folder under
# build/layers/<library>/), and src/ itself is on no include path. So an include that goes the
# wrong way, say from src/platform to "round/RoundManager.h", finds no file and fails to build.
#
#   sirens_layer(<name> [FOLDER <folder under src>] [DEPENDS <our libraries>...]
#                [PACKAGES <outside libraries>...] [EXCLUDE <regex>...])
#
# Every .cpp under the folder is a source (globbed, so new files join without a CMake change).
# A folder with headers only becomes an interface library.

set_property(GLOBAL PROPERTY SIRENS_LAYERS "")

# Makes build/layers/<name>/<path> a link to src/<path> (a folder or a single header) and
# returns build/layers/<name> in SIRENS_INCLUDE_ROOT.
function(sirens_include_root name path)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  set(SIRENS_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

function(sirens_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "FOLDER" "DEPENDS;PACKAGES;EXCLUDE")
  if(NOT LAYER_FOLDER)
    set(LAYER_FOLDER ${name})
  endif()

  get_property(declared GLOBAL PROPERTY SIRENS_LAYERS)
  foreach(dependency IN LISTS LAYER_DEPENDS)
    if(NOT dependency IN_LIST declared)
      message(FATAL_ERROR "${name} may not depend on ${dependency}: it is not declared before it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SIRENS_LAYERS ${name})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${LAYER_FOLDER}/*.cpp)
  foreach(pattern IN LISTS LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()

  sirens_include_root(${name} ${LAYER_FOLDER})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${SIRENS_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS} ${LAYER_PACKAGES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${SIRENS_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${LAYER_DEPENDS} ${LAYER_PACKAGES})
  endif()
endfunction()
