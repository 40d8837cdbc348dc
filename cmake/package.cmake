# Windows build: `cpack` in the build folder makes Sondrel-<version>-win64.zip,
# the Sondrel.vst3 bundle folder with the README and the licence (the install
# component "sondrel"), the module stripped.
#
# Linux build: `cpack -G DEB` in the build folder makes two Debian packages.
#   sondrel        the bundles in /usr/lib/vst3 and /usr/lib/lv2, sondrel-render
#                  in /usr/bin, its manual page, bash completion, the
#                  documentation and the PipeWire example (the "sondrel" install
#                  component), binaries stripped
#   libzarnek-dev  the framework for building plug-ins: headers, static
#                  libraries, the CMake package and zarnek-moduleinfo (the
#                  "dev" component)
set(CPACK_PACKAGE_NAME sondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velloran)
set(CPACK_PACKAGE_CONTACT "Velloran <packages@velloran.example>")
set(CPACK_STRIP_FILES TRUE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Sondrel-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};sondrel;/")
  include(CPack)
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL sondrel dev)

set(CPACK_DEBIAN_SONDREL_PACKAGE_NAME sondrel)
set(CPACK_DEBIAN_SONDREL_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_SONDREL_DESCRIPTION
  "headphone crossfeed VST 3 and LV2 plug-in and offline renderer\n\
Sondrel makes a stereo mix on headphones sound closer to loudspeakers: each\n\
output hears the opposite input filtered like sound travelling around the\n\
head and delayed by the time it takes to get there. The package holds the\n\
VST 3 bundle, which Linux hosts find in /usr/lib/vst3, the LV2 bundle in\n\
/usr/lib/lv2, sondrel-render, a command-line host that renders audio\n\
files through the plug-in, and an example PipeWire configuration that\n\
adds a \"Sondrel headphones\" output device for everything played.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzarnek-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "zarnek plug-in framework for building VST 3 plug-ins\n\
zarnek turns a processor written against its plug-in contract into a VST 3\n\
module with no run-time dependency beyond the C runtime. The package holds\n\
the headers, the static libraries and the CMake package: a project calls\n\
find_package(zarnek CONFIG REQUIRED) and zarnek_add_vst3_plugin() to build\n\
a bundle, whose moduleinfo.json zarnek-moduleinfo writes after each link.")
include(CPack)
