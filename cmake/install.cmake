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

install(EXPORT hbarm NAMESPACE hbarm:: FILE hbarmConfig.cmake DESTINATION ${package_dir} COMPONENT development)
write_basic_package_version_file(hbarmConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/hbarmConfigVersion.cmake DESTINATION ${package_dir} COMPONENT development)

function(install_pkg_config name description requires)
  get_target_property(version ${name} VERSION)
  # Relative, so that the files hold under whatever prefix the installation is given.
  file(RELATIVE_PATH include_dir ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  configure_file(cmake/library.pc.in ${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endfunction()

install_pkg_config(hlk "Driver interface of Fibre Channel and converged adapters" "")
install_pkg_config(hbarm "Management of Fibre Channel and converged adapters" hlk)

# Only on request (--component simulator): on a real host this libvmkmgmt would hide the adapters.
set_target_properties(vmkmgmt simhba PROPERTIES INSTALL_RPATH $ORIGIN)
install(TARGETS simhost vmkmgmt simhba LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT simulator EXCLUDE_FROM_ALL)
