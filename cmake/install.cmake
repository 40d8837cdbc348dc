# `cmake --install`: the bundle goes where Linux VST 3 hosts look for it and the
# render tool into bin/ (component "sondrel", the Sondrel package's content).
# On Windows the prefix gets what the release zip holds: the bundle folder, the
# README and the licence (the bundle belongs in %COMMONPROGRAMFILES%\VST3).
#
# The bundle folder is chosen when installing, so `--prefix` is honoured:
#   a prefix inside $HOME (a user install, e.g. ~/.local)  ->  ~/.vst3
#   any other prefix (/usr, /usr/local, a staging folder)  ->  <prefix>/lib/vst3
# SONDREL_VST3_DIR names a folder explicitly instead. DESTDIR is honoured by file(INSTALL).
set(SONDREL_VST3_DIR "" CACHE PATH "Folder for Sondrel.vst3 (empty: chosen from the prefix)")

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

if(TARGET sondrel-render)
  include(GNUInstallDirs)
  install(TARGETS sondrel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sondrel)
  # The manual page and the package changelog carry the project version and are
  # compressed as Debian wants them (gzip -9n: no name or time stamp inside).
  set(tool_dir ${PROJECT_SOURCE_DIR}/tools/sondrel-render)
  set(man_page ${PROJECT_BINARY_DIR}/sondrel-render.1)
  set(changelog ${PROJECT_BINARY_DIR}/changelog)
  configure_file(${tool_dir}/sondrel-render.1 ${man_page} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog} @ONLY)
  add_custom_command(OUTPUT ${man_page}.gz ${changelog}.gz
    COMMAND gzip -9nkf ${man_page} ${changelog}
    DEPENDS ${man_page} ${changelog})
  add_custom_target(sondrel_docs ALL DEPENDS ${man_page}.gz ${changelog}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sondrel)
  install(FILES ${tool_dir}/sondrel-render.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sondrel-render
    COMPONENT sondrel)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
    ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT sondrel)
endif()
