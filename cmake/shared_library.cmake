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

# add_deliverable(NAME OBJECTS...)
# A deliverable exports the names in exports.txt beside its CMakeLists.txt and nothing else, each under one version
# node per major version (HBARM_12, HLK_12), and its own calls never bind to the agent's symbols. The standard
# library's templates, which ignore hidden visibility, stay local with everything else.
function(add_deliverable name)
  set(exports ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports})
  file(STRINGS ${exports} names)
  list(JOIN names ";\n    " names)
  string(TOUPPER ${name} node)
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(CONFIGURE OUTPUT ${version_script}
       CONTENT "${node}_${PROJECT_VERSION_MAJOR} {\n  global:\n    ${names};\n  local: *;\n};\n")

  add_library(${name} SHARED)
  target_link_libraries(${name} PUBLIC public_headers PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:--version-script=${version_script})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                           LINK_DEPENDS ${version_script} INSTALL_RPATH $ORIGIN)
  if(NOT HBARM_SANITIZE)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()
