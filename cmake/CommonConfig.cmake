# Compile settings every target of the project shares.
# Standard C++, not the GNU dialect: code that leans on a compiler extension fails here.
set(CMAKE_CXX_EXTENSIONS OFF)
add_library(kaopita_common INTERFACE)
target_compile_features(kaopita_common INTERFACE cxx_std_20)
target_compile_definitions(kaopita_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    # Anything Qt 6.4 already calls deprecated fails to build.
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_compile_options(kaopita_common INTERFACE
    -Wall -Wextra -pedantic
    -Wold-style-cast -Wcast-qual -Woverloaded-virtual -Wnon-virtual-dtor -Wshadow)
if(KAOPITA_WERROR)
    target_compile_options(kaopita_common INTERFACE -Werror)
endif()
if(KAOPITA_SANITIZE)
    target_compile_options(kaopita_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kaopita_common INTERFACE -fsanitize=address,undefined)
endif()

# The ctest label of every test of the calling folder, by where the folder lives, so
# `ctest -L LABEL` runs one kind: core (the logic, Qt Core only), gui (real widgets
# offscreen), process (the built executable started as processes), or the name of
# another folder under tests/. The end-to-end tests carry e2e (tests/CMakeLists.txt).
function(kaopita_label_tests_here)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "^core(/|$)")
        set(label core)
    elseif(folder MATCHES "^(ui|app)(/|$)")
        set(label gui)
    elseif(folder MATCHES "^tests/process(/|$)")
        set(label process)
    else()
        # A folder of its own under tests/ is a kind of its own, named after the folder.
        cmake_path(GET folder FILENAME label)
    endif()
    # A folder's labels reach every test added in it, also those added by hand.
    set_property(DIRECTORY PROPERTY LABELS ${label})
endfunction()

# One Qt Test executable per tst_*.cpp file in the calling folder, labelled by where
# the folder lives (kaopita_label_tests_here).
# GUI tests run on the offscreen platform with a private runtime folder; PROGRAM tests
# start the built executable, whose path they get as KAOPITA_EXECUTABLE.
function(kaopita_add_tests)
    cmake_parse_arguments(ARG "GUI;PROGRAM" "" "LIBS" ${ARGN})
    kaopita_label_tests_here()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(source IN LISTS test_sources)
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE kaopita_common Qt6::Test ${ARG_LIBS})
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
        target_compile_definitions(${name} PRIVATE
            KAOPITA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
        if(ARG_PROGRAM)
            target_compile_definitions(${name} PRIVATE KAOPITA_EXECUTABLE="$<TARGET_FILE:kaopita>")
            add_dependencies(${name} kaopita)
        endif()
        add_test(NAME ${name} COMMAND ${name})
        set(env "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
        if(ARG_GUI)
            list(APPEND env "QT_QPA_PLATFORM=offscreen")
        endif()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
    endforeach()
    # Qt only takes a runtime folder that is private to its user.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
    file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
