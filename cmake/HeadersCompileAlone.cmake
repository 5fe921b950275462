# Every header of the core compiles by itself. For each header a folder's library
# lists in its sources, a generated one-line translation unit includes that header
# alone. A header that leans on what its includer happened to include before it then
# breaks the default build here, instead of in whichever file next includes it first.
#
# The headers come from the libraries' SOURCES, not from a glob: adding a header to
# its folder's list is enough to have it checked.

# The header's include path as the code writes it: relative to the source root.
function(_header_include_path folder source out_var)
  get_target_property(folder_dir ${folder} SOURCE_DIR)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder_dir}" NORMALIZE OUTPUT_VARIABLE header)
  cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE include_path)
  set(${out_var} "${include_path}" PARENT_SCOPE)
endfunction()

# headers_compile_alone(<target> <folder library>...): one OBJECT library, built by
# default, with one unit per header of the given libraries.
#
# It links the folder libraries, so its units compile with what the libraries
# publish: the floors keep their include directories, definitions and options
# PUBLIC (third-party directories come as system ones, as for the libraries), and
# the warnings are the root directory's. A flag a library kept PRIVATE would not
# reach the units. Linking an OBJECT library adds no objects.
function(headers_compile_alone target)
  set(unit_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(units)
  foreach(folder IN LISTS ARGN)
    get_target_property(sources ${folder} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    foreach(source IN LISTS sources)
      _header_include_path(${folder} "${source}" include_path)
      set(unit "${unit_dir}/${include_path}.cpp")
      # Written only when its text changes, so a reconfigure rebuilds nothing.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${include_path}\"\n")
      list(APPEND units "${unit}")
    endforeach()
  endforeach()
  add_library(${target} OBJECT ${units})
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
