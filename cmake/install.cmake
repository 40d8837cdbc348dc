# `cmake --install`: the bundles go where Linux VST 3 and LV2 hosts look for them and
# the render tool into bin/ (component "sondrel", the Sondrel package's content).
# On Windows the prefix gets what the release zip holds: the bundle folder, the
# README and the licence (the bundle belongs in %COMMONPROGRAMFILES%\VST3).
#
# The bundle folder is chosen when installing, so `--prefix` is honoured:
#   a prefix inside $HOME (a user install, e.g. ~/.local)  ->  ~/.vst3
#   any other prefix (/usr, /usr/local, a staging folder)  ->  <prefix>/lib/vst3
# SONDREL_VST3_DIR names a folder explicitly instead. DESTDIR is honoured by file(INSTALL).
#
# An install into a prefix (no DESTDIR: not a package's staging) also leaves
# <prefix>/share/sondrel/uninstall.cmake and the list of what it wrote beside
# it; `cmake -P <prefix>/share/sondrel/uninstall.cmake` removes exactly those
# files. CPack and `cmake --install` rewrite the build folder's manifests, so
# that list lives in the prefix it describes.
set(SONDREL_VST3_DIR "" CACHE PATH "Folder for Sondrel.vst3 (empty: chosen from the prefix)")

# Before anything is copied: everything installed must have been built, so an
# install never stops half-way for a file the build did not make.
set(sondrel_install_needs "")
foreach(target Sondrel Sondrel_lv2 sondrel-render)
  if(TARGET ${target})
    list(APPEND sondrel_install_needs "$<TARGET_FILE:${target}>")
  endif()
endforeach()
if(TARGET Sondrel_lv2)
  # The Turtle is written after the link; without it the bundle is no plug-in.
  list(APPEND sondrel_install_needs "$<TARGET_PROPERTY:Sondrel_lv2,ZARNEK_BUNDLE_DIR>/manifest.ttl")
endif()
install(CODE "
  foreach(needed ${sondrel_install_needs})
    if(NOT EXISTS \"\${needed}\")
      message(FATAL_ERROR \"\${needed} is not built: run `cmake --build ${PROJECT_BINARY_DIR}` \"
        \"(or ./scripts/demo.sh) before installing; nothing was installed\")
    endif()
  endforeach()
" COMPONENT sondrel)

if(TARGET Sondrel AND WIN32)
  set(sondrel_bundle_binary_dir "Sondrel.vst3/Contents/${ZARNEK_BUNDLE_BINARY_FOLDER}")
  install(FILES $<TARGET_FILE:Sondrel> DESTINATION ${sondrel_bundle_binary_dir} COMPONENT sondrel)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${sondrel_bundle_binary_dir}/$<TARGET_FILE_NAME:Sondrel>\")
    endif()
  " COMPONENT sondrel)
  install(FILES $<TARGET_PROPERTY:Sondrel,ZARNEK_MODULE_INFO>
    DESTINATION Sondrel.vst3/Contents/Resources COMPONENT sondrel)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT sondrel)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME LICENSE.txt
    COMPONENT sondrel)
elseif(TARGET Sondrel)
  set(sondrel_bundle_binary_dir "Sondrel.vst3/Contents/${ZARNEK_BUNDLE_BINARY_FOLDER}")
  install(CODE "
    set(vst3_dir \"${SONDREL_VST3_DIR}\")
    if(NOT vst3_dir)
      set(home \"\$ENV{HOME}\")
      if(home AND NOT home STREQUAL \"/\" AND (CMAKE_INSTALL_PREFIX STREQUAL home OR CMAKE_INSTALL_PREFIX MATCHES \"^\${home}/\"))
        set(vst3_dir \"\${home}/.vst3\")
      else()
        set(vst3_dir \"\${CMAKE_INSTALL_PREFIX}/lib/vst3\")
      endif()
    endif()
    set(sondrel_installed_bundle \"\${vst3_dir}/Sondrel.vst3\")
    file(INSTALL DESTINATION \"\${vst3_dir}/${sondrel_bundle_binary_dir}\"
         TYPE FILE FILES \"$<TARGET_FILE:Sondrel>\")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
        --remove-section=.note
        \"\$ENV{DESTDIR}\${vst3_dir}/${sondrel_bundle_binary_dir}/$<TARGET_FILE_NAME:Sondrel>\")
    endif()
    file(INSTALL DESTINATION \"\${vst3_dir}/Sondrel.vst3/Contents/Resources\"
         TYPE FILE FILES \"$<TARGET_PROPERTY:Sondrel,ZARNEK_MODULE_INFO>\")
    if(EXISTS \"$<TARGET_FILE_DIR:Sondrel>/../Info.plist\")
      file(INSTALL DESTINATION \"\${vst3_dir}/Sondrel.vst3/Contents\"
           TYPE FILE FILES \"$<TARGET_FILE_DIR:Sondrel>/../Info.plist\")
    endif()
  " COMPONENT sondrel)
endif()

# Sondrel.lv2 goes where LV2 hosts and PipeWire's filter-chain look: ~/.lv2 for a prefix
# inside $HOME, else <prefix>/lib/lv2 (SONDREL_LV2_DIR names a folder instead). The
# Turtle files are the ones written after the link, whatever the classes are.
set(SONDREL_LV2_DIR "" CACHE PATH "Folder for Sondrel.lv2 (empty: chosen from the prefix)")

if(TARGET Sondrel_lv2)
  install(CODE "
    set(lv2_dir \"${SONDREL_LV2_DIR}\")
    if(NOT lv2_dir)
      set(home \"\$ENV{HOME}\")
      if(home AND NOT home STREQUAL \"/\" AND (CMAKE_INSTALL_PREFIX STREQUAL home OR CMAKE_INSTALL_PREFIX MATCHES \"^\${home}/\"))
        set(lv2_dir \"\${home}/.lv2\")
      else()
        set(lv2_dir \"\${CMAKE_INSTALL_PREFIX}/lib/lv2\")
      endif()
    endif()
    set(bundle \"$<TARGET_PROPERTY:Sondrel_lv2,ZARNEK_BUNDLE_DIR>\")
    set(sondrel_installed_lv2_bundle \"\${lv2_dir}/Sondrel.lv2\")
    file(GLOB turtle \"\${bundle}/*.ttl\")
    file(INSTALL DESTINATION \"\${lv2_dir}/Sondrel.lv2\" TYPE FILE
         FILES \"$<TARGET_FILE:Sondrel_lv2>\" \${turtle})
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
        --remove-section=.note \"\$ENV{DESTDIR}\${lv2_dir}/Sondrel.lv2/$<TARGET_FILE_NAME:Sondrel_lv2>\")
    endif()
  " COMPONENT sondrel)
endif()

if(TARGET sondrel-render)
  include(GNUInstallDirs)
  install(TARGETS sondrel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sondrel)
  # The manual page and the package changelog carry the project version and are
  # compressed as Debian wants them (gzip -9n: no name or time stamp inside).
  set(tool_dir ${PROJECT_SOURCE_DIR}/tools/sondrel-render)
  set(man_page ${PROJECT_BINARY_DIR}/sondrel-render.1)
  set(changelog ${PROJECT_BINARY_DIR}/changelog)
  # Made when configuring, so an install needs no build target for them.
  configure_file(${tool_dir}/sondrel-render.1 ${man_page} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog} @ONLY)
  execute_process(COMMAND gzip -9nkf ${man_page} ${changelog} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sondrel)
  install(FILES ${tool_dir}/sondrel-render.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sondrel-render
    COMPONENT sondrel)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
    ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT sondrel)
  # The "Sondrel headphones" output device, for a listener to copy into PipeWire's
  # configuration (README, "Crossfeed for everything you play").
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/pipewire/sondrel-headphones.conf
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT sondrel)
endif()

# Last: the uninstaller and the list of every file this install wrote (a
# package's staging gets neither: its package manager removes its files; nor
# does the Windows zip, whose user removes its one folder).
if(NOT WIN32)
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(sondrel_share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/sondrel\")
    file(INSTALL DESTINATION \"\${sondrel_share}\" TYPE FILE
      FILES \"${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake\")
    set(list \"prefix \${CMAKE_INSTALL_PREFIX}\\n\")
    if(sondrel_installed_bundle)
      string(APPEND list \"folder \${sondrel_installed_bundle}\\n\")
    endif()
    if(sondrel_installed_lv2_bundle)
      string(APPEND list \"folder \${sondrel_installed_lv2_bundle}\\n\")
    endif()
    string(APPEND list \"folder \${sondrel_share}\\n\")
    string(APPEND list \"folder \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\\n\")
    foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      string(APPEND list \"file \${installed}\\n\")
    endforeach()
    file(WRITE \"\${sondrel_share}/install-manifest.txt\" \"\${list}\")
    message(STATUS \"Uninstall: cmake -P \${sondrel_share}/uninstall.cmake\")
  endif()
" COMPONENT sondrel)
endif()
