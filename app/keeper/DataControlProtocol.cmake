# The client code of wlroots' data-control protocol, generated from the description in
# protocol/ by wayland-scanner at build time (Debian ships no description of it), and
# libwayland-client to speak it: kaopita_data_control, for the keeper and the bench.
enable_language(C)
find_program(KAOPITA_WAYLAND_SCANNER wayland-scanner REQUIRED)
find_library(KAOPITA_WAYLAND_CLIENT_LIBRARY wayland-client REQUIRED)
find_path(KAOPITA_WAYLAND_CLIENT_INCLUDE wayland-client.h REQUIRED)

set(data_control_xml ${CMAKE_CURRENT_LIST_DIR}/protocol/wlr-data-control-unstable-v1.xml)
set(data_control_dir ${CMAKE_CURRENT_BINARY_DIR}/data-control)
add_custom_command(
    OUTPUT ${data_control_dir}/wlr-data-control-unstable-v1-client-protocol.h
           ${data_control_dir}/wlr-data-control-unstable-v1-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_control_dir}
    COMMAND ${KAOPITA_WAYLAND_SCANNER} client-header ${data_control_xml}
            ${data_control_dir}/wlr-data-control-unstable-v1-client-protocol.h
    COMMAND ${KAOPITA_WAYLAND_SCANNER} private-code ${data_control_xml}
            ${data_control_dir}/wlr-data-control-unstable-v1-protocol.c
    DEPENDS ${data_control_xml}
    COMMENT "Generating the data-control protocol's client code"
    VERBATIM)
add_library(kaopita_data_control STATIC
    ${data_control_dir}/wlr-data-control-unstable-v1-client-protocol.h
    ${data_control_dir}/wlr-data-control-unstable-v1-protocol.c)
set_target_properties(kaopita_data_control PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
# The generated header's inline functions cast as C does: a system header to the
# warnings of C++.
target_include_directories(kaopita_data_control SYSTEM PUBLIC ${data_control_dir}
    ${KAOPITA_WAYLAND_CLIENT_INCLUDE})
target_link_libraries(kaopita_data_control PUBLIC ${KAOPITA_WAYLAND_CLIENT_LIBRARY})
