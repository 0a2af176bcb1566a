# The installed package for find_package(hbarm). Its headers include the HBA API's own <hbaapi.h>: where that is
# missing, the package is not found, and says which to install, before an agent's build fails on the include.
find_path(HBARM_HBAAPI_INCLUDE_DIR hbaapi.h)
if(NOT HBARM_HBAAPI_INCLUDE_DIR)
  set(hbarm_FOUND FALSE)
  set(hbarm_NOT_FOUND_MESSAGE
      "its headers include <hbaapi.h>, which is not installed: install the HBA API's development package \
(libhbaapi-dev on Debian)")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/hbarmTargets.cmake)
