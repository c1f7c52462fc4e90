# kaopita_add_core_library(NAME FLAGS_TARGET): the sources of core/ as one static library,
# compiled with the settings FLAGS_TARGET carries. The program's build and the fuzz
# project each make one from this list, so a file added to core/ reaches both.
function(kaopita_add_core_library name flags)
    cmake_path(GET CMAKE_CURRENT_FUNCTION_LIST_DIR PARENT_PATH root)
    set(core ${root}/core)
    file(GLOB sources CONFIGURE_DEPENDS ${core}/*.cpp ${core}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${core})
    target_link_libraries(${name} PUBLIC ${flags} Qt6::Core)
endfunction()
