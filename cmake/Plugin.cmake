# Every plug-in is built as a bundle folder of its own, ${TESSARO_PLUGIN_DIR}/NAME/, holding the
# library NAME.so beside its resources (presets, window descriptions), the way a host finds them.
set(TESSARO_PLUGIN_DIR "${CMAKE_BINARY_DIR}/plugins")

# tessaro_add_plugin(NAME SOURCES ... ENTRIES ... [LIBS ...])
# A plug-in is a shared library that a host loads with dlopen. It links the system's static
# libraries in, shows the host nothing but its entry points (everything else stays local, so two
# plug-ins, or a plug-in and its host, never bind to each other's copies of the same code), and is
# never unmapped by dlclose: real hosts keep plug-ins loaded until they exit, and the logger's
# thread and terminate hook live inside it.
function(tessaro_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;ENTRIES;LIBS" ${ARGN})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
  list(JOIN ARG_ENTRIES "; " entries)
  file(WRITE "${script}" "{\n  global: ${entries};\n  local: *;\n};\n")
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${TESSARO_PLUGIN_DIR}/${name}"
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${script}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE
    "LINKER:--version-script=${script}"
    "LINKER:-z,nodelete"
    "LINKER:--no-undefined"
    "LINKER:--exclude-libs,ALL")
endfunction()
