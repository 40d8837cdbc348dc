# zarnek_add_lv2_plugin(<target>
#   BUNDLE_NAME <name> VENDOR <vendor> VERSION <x.y.z>
#   [URL <url>] [EMAIL <email>]
#   SOURCES <files...> [LINK_LIBRARIES <libraries...>])
#
# Makes the MODULE library <target> from SOURCES (one of which expands
# ZARNEK_MODULE, the same file a VST 3 bundle builds from) linked with
# LINK_LIBRARIES, and lays it out as the LV2 bundle <name>.lv2 at the top of
# the build folder: <name>.lv2/<name>.so. Only lv2_descriptor is exported.
# After each link the built module is loaded by zarnek-lv2ttl, which writes
# manifest.ttl and one Turtle file per plug-in from the classes it registers.
#
# LV2 bundles are built for Linux and macOS. Elsewhere (Windows) the function
# only checks its arguments and ZARNEK_LV2_AVAILABLE is false: this is the one
# place that decides it. The arguments are checked as zarnek_add_vst3_plugin()
# checks its own (ZarnekPluginArguments.cmake), but the bundle name may hold
# no spaces.
#
# The target's property ZARNEK_BUNDLE_DIR names the bundle folder.
include_guard(GLOBAL)
# The shared link rules (_zarnek_export_only) live with the VST 3 function,
# which also brings the shared argument checks.
include(${CMAKE_CURRENT_LIST_DIR}/ZarnekVst3Plugin.cmake)

# The linker's export list sits beside this file once installed; the source
# tree keeps it with the adapter.
if(NOT DEFINED ZARNEK_LV2_LINK_FILES_DIR)
  set(ZARNEK_LV2_LINK_FILES_DIR ${CMAKE_CURRENT_LIST_DIR})
endif()

set(ZARNEK_LV2_AVAILABLE FALSE)
if(NOT WIN32)
  find_path(ZARNEK_LV2_INCLUDE_DIR lv2/core/lv2.h)
  if(ZARNEK_LV2_INCLUDE_DIR)
    set(ZARNEK_LV2_AVAILABLE TRUE)
  endif()
endif()

function(zarnek_add_lv2_plugin target)
  # Checked where no bundle is built too, so that a call is refused alike on
  # every platform.
  cmake_parse_arguments(PARSE_ARGV 1 ARG ""
    "BUNDLE_NAME;VENDOR;VERSION;URL;EMAIL;BUNDLE_IDENTIFIER" "SOURCES;LINK_LIBRARIES")
  _zarnek_check_plugin_arguments(zarnek_add_lv2_plugin NO_SPACES_IN_NAME
    NOT_TAKEN BUNDLE_IDENTIFIER)
  if(NOT ZARNEK_LV2_AVAILABLE)
    return()
  endif()

  set(bundle ${CMAKE_BINARY_DIR}/${ARG_BUNDLE_NAME}.lv2)
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE zarnek::lv2_entry zarnek::lv2 ${ARG_LINK_LIBRARIES})
  target_compile_definitions(${target} PRIVATE
    "ZARNEK_BUNDLE_NAME=\"${ARG_BUNDLE_NAME}\""
    "ZARNEK_VENDOR=\"${ARG_VENDOR}\""
    "ZARNEK_URL=\"${ARG_URL}\""
    "ZARNEK_EMAIL=\"${ARG_EMAIL}\""
    "ZARNEK_VERSION=\"${ARG_VERSION}\"")
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${ARG_BUNDLE_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    ZARNEK_BUNDLE_DIR ${bundle})
  if(APPLE)
    target_link_options(${target} PRIVATE -Wl,-exported_symbol,_lv2_descriptor)
  else()
    _zarnek_export_only(${target} ${ZARNEK_LV2_LINK_FILES_DIR}/lv2_exports.map)
  endif()

  # The Turtle from the classes of the module just linked.
  get_target_property(lv2ttl_tool zarnek::lv2ttl ALIASED_TARGET)
  if(lv2ttl_tool)
    add_dependencies(${target} ${lv2ttl_tool})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zarnek::lv2ttl> $<TARGET_FILE:${target}>
    COMMENT "Writing the Turtle of ${ARG_BUNDLE_NAME}.lv2"
    VERBATIM)
endfunction()
