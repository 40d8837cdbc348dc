# zarnek_vst3_bundle(<target>): makes the MODULE library <target> a VST 3
# bundle <target>.vst3 in the build directory, with the exported entry points
# and nothing else visible, and no run-time dependency beyond the C runtime.
set(ZARNEK_BRIDGE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

function(zarnek_vst3_bundle target)
  target_link_libraries(${target} PRIVATE zarnek_entry)
  set(bundle ${CMAKE_BINARY_DIR}/${target}.vst3)
  if(APPLE)
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME ${target}
      LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${ZARNEK_BUNDLE_BINARY_FOLDER})
    target_link_options(${target} PRIVATE
      -Wl,-exported_symbols_list,${ZARNEK_BRIDGE_DIR}/abi/exports_darwin.txt)
    file(WRITE ${bundle}/Contents/Info.plist
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
  <key>CFBundleDevelopmentRegion</key><string>English</string>
  <key>CFBundleExecutable</key><string>${target}</string>
  <key>CFBundleIdentifier</key><string>com.velloran.${target}</string>
  <key>CFBundleName</key><string>${target}</string>
  <key>CFBundlePackageType</key><string>BNDL</string>
  <key>CFBundleSignature</key><string>????</string>
  <key>CFBundleVersion</key><string>${PROJECT_VERSION}</string>
  <key>CFBundleShortVersionString</key><string>${PROJECT_VERSION}</string>
</dict>
</plist>
")
  else()
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
      LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${ZARNEK_BUNDLE_BINARY_FOLDER})
    # Only the entry points are exported: the version script also hides the
    # C++ runtime's symbols and the template instances the headers mark visible.
    target_link_options(${target} PRIVATE -Wl,--version-script=${ZARNEK_BRIDGE_DIR}/abi/exports.map
      -Wl,--exclude-libs,ALL -Wl,--no-undefined -Wl,--wrap=__cxa_throw)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZARNEK_BRIDGE_DIR}/abi/exports.map)
    if(NOT ZARNEK_SANITIZE)
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endif()
endfunction()
