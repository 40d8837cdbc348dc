# `cmake --install`: the bundle goes where Linux VST 3 hosts look for it and the
# render tool into bin/.
#
# The bundle folder is chosen when installing, so `--prefix` is honoured:
#   a prefix inside $HOME (a user install, e.g. ~/.local)  ->  ~/.vst3
#   any other prefix (/usr, /usr/local, a staging folder)  ->  <prefix>/lib/vst3
# SONDREL_VST3_DIR names a folder explicitly instead. DESTDIR is honoured by file(INSTALL).
set(SONDREL_VST3_DIR "" CACHE PATH "Folder for Sondrel.vst3 (empty: chosen from the prefix)")

if(TARGET Sondrel)
  if(APPLE)
    set(sondrel_bundle_binary_dir "Sondrel.vst3/Contents/MacOS")
  else()
    set(sondrel_bundle_binary_dir "Sondrel.vst3/Contents/x86_64-linux")
  endif()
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
         TYPE SHARED_LIBRARY FILES \"$<TARGET_FILE:Sondrel>\")
    if(EXISTS \"$<TARGET_FILE_DIR:Sondrel>/../Info.plist\")
      file(INSTALL DESTINATION \"\${vst3_dir}/Sondrel.vst3/Contents\"
           TYPE FILE FILES \"$<TARGET_FILE_DIR:Sondrel>/../Info.plist\")
    endif()
  ")
endif()

if(TARGET sondrel-render)
  install(TARGETS sondrel-render RUNTIME DESTINATION bin)
endif()
