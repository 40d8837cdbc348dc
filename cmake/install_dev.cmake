# `cmake --install <build> --component dev --prefix <p>`: the framework as a
# CMake package for outside plug-in projects. Not part of a plain install.
#   <p>/include/zarnek/          every layer's headers (base/, vst3/, midi/,
#                                framework/, dsp/, bridge/registry/) and the
#                                author's zarnek/plugin.h and zarnek/module.h
#   <p>/lib/                     the static libraries
#   <p>/lib/cmake/zarnek/        zarnekConfig.cmake, its version file, the
#                                exported targets, zarnek_add_vst3_plugin()
#                                and the linker's export list
#   <p>/libexec/zarnek/          zarnek-moduleinfo, run by every bundle's build
#
#   find_package(zarnek CONFIG REQUIRED)
#   zarnek_add_vst3_plugin(MyPlugin BUNDLE_NAME MyPlugin VENDOR Me VERSION 1.0.0
#                          SOURCES main.cpp my_plugin.cpp)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(zarnek_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zarnek)
set(zarnek_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/zarnek)

install(TARGETS zarnek_base zarnek_vst3 zarnek_dsp zarnek_framework zarnek_bridge zarnek_api
                zarnek zarnek_entry
  EXPORT zarnekTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev EXCLUDE_FROM_ALL
  OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/zarnek COMPONENT dev EXCLUDE_FROM_ALL)
install(TARGETS zarnek_moduleinfo EXPORT zarnekTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zarnek COMPONENT dev EXCLUDE_FROM_ALL)
# The LV2 adapter, its entry objects and the Turtle generator, where LV2 is built.
if(ZARNEK_LV2_AVAILABLE)
  install(TARGETS zarnek_lv2 zarnek_lv2_entry EXPORT zarnekTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev EXCLUDE_FROM_ALL
    OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/zarnek COMPONENT dev EXCLUDE_FROM_ALL)
  install(TARGETS zarnek_lv2ttl EXPORT zarnekTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zarnek COMPONENT dev EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/lv2 DESTINATION ${zarnek_include_dir}
    COMPONENT dev EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.h")
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/zarnek/ZarnekLv2Plugin.cmake
                ${ZARNEK_LV2_LINK_FILES_DIR}/lv2_exports.map
    DESTINATION ${zarnek_config_dir} COMPONENT dev EXCLUDE_FROM_ALL)
endif()

# The headers of the layers a plug-in compiles against. Of the bridge only the
# registry: a module with a start-up of its own (not ZARNEK_MODULE) needs it.
foreach(layer base vst3 midi framework dsp zarnek)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${layer} DESTINATION ${zarnek_include_dir}
    COMPONENT dev EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/bridge/registry/class_registry.h
              ${PROJECT_SOURCE_DIR}/src/bridge/registry/product.h
              ${PROJECT_SOURCE_DIR}/src/bridge/registry/startup.h
  DESTINATION ${zarnek_include_dir}/bridge/registry COMPONENT dev EXCLUDE_FROM_ALL)

install(EXPORT zarnekTargets NAMESPACE zarnek:: DESTINATION ${zarnek_config_dir}
  COMPONENT dev EXCLUDE_FROM_ALL)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zarnek/zarnekConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zarnekConfig.cmake INSTALL_DESTINATION ${zarnek_config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zarnekConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
if(APPLE)
  set(zarnek_export_list ${ZARNEK_LINK_FILES_DIR}/exports_darwin.txt)
elseif(WIN32)
  set(zarnek_export_list ${ZARNEK_LINK_FILES_DIR}/exports.def)
else()
  set(zarnek_export_list ${ZARNEK_LINK_FILES_DIR}/exports.map)
endif()
install(FILES ${PROJECT_BINARY_DIR}/zarnekConfig.cmake ${PROJECT_BINARY_DIR}/zarnekConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/zarnek/ZarnekVst3Plugin.cmake
              ${PROJECT_SOURCE_DIR}/cmake/zarnek/ZarnekPluginArguments.cmake ${zarnek_export_list}
  DESTINATION ${zarnek_config_dir} COMPONENT dev EXCLUDE_FROM_ALL)

# A stripped install (the package) drops the libraries' debugging sections;
# `cmake --install --strip` leaves static libraries alone otherwise.
set(zarnek_archives "")
foreach(layer base vst3 dsp framework bridge)
  list(APPEND zarnek_archives
    "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:zarnek_${layer}>")
endforeach()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE entry_objects
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/zarnek/*.o\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
      --enable-deterministic-archives ${zarnek_archives} \${entry_objects}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT dev EXCLUDE_FROM_ALL)

# The Debian package's copyright and changelog (gzip -9n: no name or time
# stamp inside), in its own documentation folder.
set(dev_changelog ${PROJECT_BINARY_DIR}/dev/changelog)
# Made when configuring, so an install needs no build target for it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${dev_changelog} @ONLY)
execute_process(COMMAND gzip -9nkf ${dev_changelog} COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${dev_changelog}.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzarnek-dev COMPONENT dev EXCLUDE_FROM_ALL)
