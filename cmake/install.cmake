# Installation: the engine and the class library with the platform libraries they need at run time,
# their public headers, a CMake package (find_package(zebcore): zebcore::zebcore, zebcore::utilix) and
# pkg-config files (zebcore, utilix). Included by the top-level CMakeLists.txt after every module.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(zeb_installed zebcore utilix smartheap win32)
foreach(target IN LISTS zeb_installed)
  if(NOT TARGET ${target})
    message(STATUS "install: ${target} is not built; nothing is installed")
    return()
  endif()
endforeach()

# Versioned sonames; installed libraries find each other beside themselves.
set_target_properties(${zeb_installed} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  INSTALL_RPATH "$ORIGIN")

# Each library's headers go to a folder of its own, which its imported target names.
function(zeb_install_headers target)
  foreach(dir IN LISTS ARGN)
    install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target} FILES_MATCHING PATTERN "*.h")
  endforeach()
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${target}>)
endfunction()
# The engine's accessor prototypes are made by the build, beside its hand-written headers.
zeb_install_headers(zebcore ${ZEB_ROOT}/zebcore/drawing/include ${ZEB_ROOT}/zebcore/display/include
  ${CMAKE_BINARY_DIR}/zebcore/include)
zeb_install_headers(utilix ${ZEB_ROOT}/utilix/include)
zeb_install_headers(smartheap ${ZEB_ROOT}/platform/smartheap/include)

install(TARGETS ${zeb_installed} EXPORT zebcoreTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(zeb_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zebcore)
install(EXPORT zebcoreTargets NAMESPACE zebcore:: DESTINATION ${zeb_cmake_dir})
configure_package_config_file(${ZEB_ROOT}/cmake/install/zebcoreConfig.cmake.in
  ${CMAKE_BINARY_DIR}/install/zebcoreConfig.cmake INSTALL_DESTINATION ${zeb_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/zebcoreConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/zebcoreConfig.cmake ${CMAKE_BINARY_DIR}/install/zebcoreConfigVersion.cmake
  DESTINATION ${zeb_cmake_dir})

# The .pc files name their prefix relative to their own folder, so an installed tree can be moved.
file(RELATIVE_PATH zeb_pc_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(pc IN ITEMS zebcore utilix)
  configure_file(${ZEB_ROOT}/cmake/install/${pc}.pc.in ${CMAKE_BINARY_DIR}/install/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The installed tree, built against from outside: a CMake client and a pkg-config client.
set(zeb_client_flags "")
if(ZEB_SANITIZE)
  set(zeb_client_flags "-fsanitize=address,undefined")
endif()
add_test(NAME install.ClientsBuildAndRunAgainstTheInstalledTree
  COMMAND ${ZEB_ROOT}/tests/install/check-install.sh ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_LIBDIR}
          ${ZEB_FIXTURES}/dwg-samples/ac1009-entities-2d.dwg "${zeb_client_flags}")
set_tests_properties(install.ClientsBuildAndRunAgainstTheInstalledTree PROPERTIES TIMEOUT 240)
