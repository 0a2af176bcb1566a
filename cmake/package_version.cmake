# Sets package_version from the header that agents compile against, so that the headers, the sonames and the files for
# pkg-config and CMake carry one version.
set(package_version)
foreach(part MAJOR MINOR PATCH)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../include/hbarm/package_version.h line
       REGEX "^#define HBARM_VERSION_${part} +[0-9]+$")
  if(NOT line MATCHES "([0-9]+)$")
    message(FATAL_ERROR "include/hbarm/package_version.h defines no HBARM_VERSION_${part}.")
  endif()
  list(APPEND package_version ${CMAKE_MATCH_1})
endforeach()
list(JOIN package_version . package_version)
