# The program folder: the executable and everything shipped beside it. The build lays it
# out in KAOPITA_PROGRAM_DIR as the install lays it out under its prefix, from the same
# calls, so the folder a build leaves is a whole installation, whichever target was built.

# kaopita_install_file(LAYOUT SOURCE DESTINATION NAME PROGRAM): when LAYOUT is the one
# installed, SOURCE is installed to DESTINATION as NAME, kept executable when PROGRAM.
function(kaopita_install_file layout source destination name program)
    if(NOT KAOPITA_LAYOUT STREQUAL layout)
        return()
    endif()
    if(program)
        install(PROGRAMS ${source} DESTINATION ${destination} RENAME ${name})
    else()
        install(FILES ${source} DESTINATION ${destination} RENAME ${name})
    endif()
endfunction()

# kaopita_build_copy(SOURCE COPY COMMENT): the build copies SOURCE to COPY, made with the
# directory's kaopita_program_files_target. The copy keeps the source's mode, so an
# executable script stays executable.
function(kaopita_build_copy source copy comment)
    cmake_path(GET copy PARENT_PATH copy_dir)
    add_custom_command(
        OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${copy_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        DEPENDS ${source}
        COMMENT "${comment}"
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY KAOPITA_PROGRAM_FILE_COPIES ${copy})
endfunction()

# kaopita_program_file(SOURCE [DESTINATION DIR] [RENAME NAME] [PROGRAM]): SOURCE goes to
# DIR (relative to the program folder, default its top) as NAME (default its own name),
# in the build's program folder and, in the one-folder layout, when installed; PROGRAM
# keeps it executable. The system layout installs its files with kaopita_system_file.
function(kaopita_program_file source)
    cmake_parse_arguments(ARG "PROGRAM" "DESTINATION;RENAME" "" ${ARGN})
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source FILENAME name)
    if(ARG_RENAME)
        set(name ${ARG_RENAME})
    endif()
    set(destination .)
    if(ARG_DESTINATION)
        set(destination ${ARG_DESTINATION})
    endif()
    kaopita_install_file(folder ${source} ${destination} ${name} "${ARG_PROGRAM}")

    cmake_path(APPEND destination ${name} OUTPUT_VARIABLE relative)
    cmake_path(NORMAL_PATH relative)
    cmake_path(APPEND KAOPITA_PROGRAM_DIR ${relative} OUTPUT_VARIABLE copy)
    # The end-to-end test of the folder reads what a build would copy from this.
    kaopita_build_copy(${source} ${copy} "Copying into the program folder: ${relative}")

    # What the top of the folder holds: a file, or the first folder on its way.
    string(REGEX REPLACE "/.*" "" top ${relative})
    set_property(GLOBAL APPEND PROPERTY KAOPITA_PROGRAM_FOLDER_NAMES ${top})
endfunction()

# kaopita_program_files_target(NAME): a target that makes this directory's copies. A
# custom command's output can only be depended on from its own directory, so each
# directory that ships files makes one.
function(kaopita_program_files_target name)
    get_property(copies DIRECTORY PROPERTY KAOPITA_PROGRAM_FILE_COPIES)
    add_custom_target(${name} ALL DEPENDS ${copies})
    set_property(GLOBAL APPEND PROPERTY KAOPITA_PROGRAM_FILE_TARGETS ${name})
endfunction()

# Once every directory is read: building the executable builds the whole folder (and the
# staged system tree, kaopita-system too), and the
# executable's target property KAOPITA_PROGRAM_FOLDER_NAMES names what the folder's top
# holds (for the tests that check the program's own names against it).
function(kaopita_complete_program_folder)
    get_property(targets GLOBAL PROPERTY KAOPITA_PROGRAM_FILE_TARGETS)
    add_dependencies(kaopita ${targets})
    add_dependencies(kaopita-system ${targets})
    get_property(names GLOBAL PROPERTY KAOPITA_PROGRAM_FOLDER_NAMES)
    list(PREPEND names kaopita)
    list(REMOVE_DUPLICATES names)
    set_property(TARGET kaopita PROPERTY KAOPITA_PROGRAM_FOLDER_NAMES ${names})
endfunction()
