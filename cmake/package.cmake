# `cpack -G DEB` in the build folder: a Debian package with the bundle in
# /usr/lib/vst3, sondrel-render in /usr/bin, its manual page, bash completion
# and the documentation, binaries stripped.
set(CPACK_PACKAGE_NAME sondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velloran)
set(CPACK_PACKAGE_CONTACT "Velloran <packages@velloran.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "headphone crossfeed VST 3 plug-in and offline renderer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Sondrel makes a stereo mix on headphones sound closer to loudspeakers: each\n\
output hears the opposite input filtered like sound travelling around the\n\
head and delayed by the time it takes to get there. The package holds the\n\
VST 3 bundle, which Linux hosts find in /usr/lib/vst3, and sondrel-render,\n\
a command-line host that renders audio files through it.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
