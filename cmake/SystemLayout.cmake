# The system layout, a distribution's package: the executable in ${CMAKE_INSTALL_BINDIR},
# the clipboard keeper in ${CMAKE_INSTALL_LIBEXECDIR}/kaopita, the help text in
# ${CMAKE_INSTALL_DATADIR}/kaopita, and the desktop entry, icons and metainfo where the
# desktops look for them under ${CMAKE_INSTALL_DATADIR}. The program finds the keeper and
# the help text from its own folder, so the tree works wherever it is unpacked.
#
# Every build also stages the part of that tree the program reads, with the executable
# built for it, in KAOPITA_SYSTEM_DIR (the prefix's folders below it as they are below the
# prefix), so the tests can run the system layout whatever layout is installed.

set(KAOPITA_SYSTEM_DIR ${CMAKE_BINARY_DIR}/system-layout)
set(KAOPITA_SYSTEM_KEEPER_DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kaopita)
set(KAOPITA_SYSTEM_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/kaopita)

# kaopita_system_relative(DESTINATION VAR): DESTINATION (relative to the prefix, or
# absolute) as a path relative to the prefix.
function(kaopita_system_relative destination var)
    if(IS_ABSOLUTE "${destination}")
        cmake_path(RELATIVE_PATH destination BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX})
    endif()
    cmake_path(NORMAL_PATH destination)
    set(${var} ${destination} PARENT_SCOPE)
endfunction()

kaopita_system_relative(${CMAKE_INSTALL_BINDIR} KAOPITA_SYSTEM_BIN_RELATIVE)
kaopita_system_relative(${KAOPITA_SYSTEM_KEEPER_DESTINATION} KAOPITA_SYSTEM_KEEPER_RELATIVE)
kaopita_system_relative(${KAOPITA_SYSTEM_DATA_DESTINATION} KAOPITA_SYSTEM_DATA_RELATIVE)
set(KAOPITA_SYSTEM_BIN_DIR ${KAOPITA_SYSTEM_DIR}/${KAOPITA_SYSTEM_BIN_RELATIVE})
set(KAOPITA_SYSTEM_KEEPER_DIR ${KAOPITA_SYSTEM_DIR}/${KAOPITA_SYSTEM_KEEPER_RELATIVE})
# What the program is told: from the executable's folder to the keeper's and the help
# text's.
cmake_path(RELATIVE_PATH KAOPITA_SYSTEM_KEEPER_RELATIVE BASE_DIRECTORY ${KAOPITA_SYSTEM_BIN_RELATIVE}
    OUTPUT_VARIABLE KAOPITA_SYSTEM_KEEPER_FROM_BIN)
cmake_path(RELATIVE_PATH KAOPITA_SYSTEM_DATA_RELATIVE BASE_DIRECTORY ${KAOPITA_SYSTEM_BIN_RELATIVE}
    OUTPUT_VARIABLE KAOPITA_SYSTEM_DATA_FROM_BIN)

# kaopita_system_file(SOURCE DESTINATION DIR [RENAME NAME] [PROGRAM] [STAGED]): in the
# system layout SOURCE is installed to DIR (under the prefix, as GNUInstallDirs names it)
# as NAME (default its own name); PROGRAM keeps it executable; STAGED copies it into the
# build's staged tree as well, for a file the program reads.
function(kaopita_system_file source)
    cmake_parse_arguments(ARG "PROGRAM;STAGED" "DESTINATION;RENAME" "" ${ARGN})
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source FILENAME name)
    if(ARG_RENAME)
        set(name ${ARG_RENAME})
    endif()
    kaopita_install_file(system ${source} ${ARG_DESTINATION} ${name} "${ARG_PROGRAM}")
    if(ARG_STAGED)
        kaopita_system_relative(${ARG_DESTINATION} relative)
        kaopita_build_copy(${source} ${KAOPITA_SYSTEM_DIR}/${relative}/${name}
            "Copying into the staged system layout: ${relative}/${name}")
    endif()
endfunction()
