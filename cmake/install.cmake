include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hbarm)

install(TARGETS hlk hbarm public_headers EXPORT hbarm
        LIBRARY COMPONENT runtime NAMELINK_COMPONENT development)
install(DIRECTORY include/hlk include/hbarm TYPE INCLUDE COMPONENT development)
# Pending name changes are kept at this fixed path. An installation under a private prefix leaves the host alone.
install(CODE [[
  if(DEFINED ENV{DESTDIR} OR CMAKE_INSTALL_PREFIX MATCHES "^(/|/usr|/usr/local)?$")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}/etc/cim/vorkad/RMRepository")
  endif()
]] COMPONENT runtime)

install(EXPORT hbarm NAMESPACE hbarm:: FILE hbarmTargets.cmake DESTINATION ${package_dir} COMPONENT development)
install(FILES cmake/hbarmConfig.cmake DESTINATION ${package_dir} COMPONENT development)
# find_package(hbarm 12.8) takes any 12.x at or above 12.8.
write_basic_package_version_file(hbarmConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hbarmConfigVersion.cmake DESTINATION ${package_dir} COMPONENT development)

# install_pkg_config(NAME DESCRIPTION REQUIRES REQUIRES_PRIVATE)
# The file finds the prefix from where it lies, so that it holds under whatever prefix the installation is given. It is
# kept under a name that pkg-config does not read: in the build tree its paths would lead to no library.
function(install_pkg_config name description requires requires_private)
  file(RELATIVE_PATH to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" to_prefix ${to_prefix})
  configure_file(cmake/library.pc.in pkgconfig/${name}.pc.installed @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc.installed RENAME ${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endfunction()

install_pkg_config(hlk "Driver interface of Fibre Channel and converged adapters" "" "")
# An agent calls libhlk as well, so it is linked too. libhbarm finds libHBAAPI itself, so only a static link takes it,
# but the headers include the HBA API's own, which an agent's build needs: pkg-config names its package where it lacks.
install_pkg_config(hbarm "Management of Fibre Channel and converged adapters" hlk HBAAPI)

# A build against the simulator installs it too, so that the installation links and runs under scripts/simhost. On a
# real host its libvmkmgmt would hide the adapters, so a build against the host's own library leaves it out.
set(simulator_default)
if(HBARM_VMKMGMT_LIBRARY)
  set(simulator_default EXCLUDE_FROM_ALL)
endif()
set_target_properties(vmkmgmt simhba PROPERTIES INSTALL_RPATH $ORIGIN)
install(TARGETS simhost vmkmgmt simhba LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT simulator
        ${simulator_default})
