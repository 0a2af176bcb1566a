# The sources of a library are compiled once, as objects: the shared library is linked from them, and so are the
# test programs, which reach functions that the library keeps to itself.
function(add_library_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # A definition that does not match its header would silently become an overload.
  target_compile_options(${name} PRIVATE -Wmissing-declarations)
  if(HBARM_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# A deliverable exports its C interface and nothing else, and its own calls never bind to the agent's symbols.
function(add_deliverable name)
  set(version_script ${PROJECT_SOURCE_DIR}/cmake/no_cxx_symbols.map)
  add_library(${name} SHARED)
  target_link_libraries(${name} PUBLIC public_headers PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:--version-script=${version_script})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                           LINK_DEPENDS ${version_script} INSTALL_RPATH $ORIGIN)
  if(NOT HBARM_SANITIZE)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()
