# The package dpkg-buildpackage makes is named for the newest entry of debian/changelog,
# as dpkg reads it, and the manual page's header names a version too: both must be the
# project's, or an install would say one version and the program another.
# Run with -DPROJECT_VERSION=... -DSOURCE_DIR=... -DPARSECHANGELOG=... -P this file.

set(changelog ${SOURCE_DIR}/debian/changelog)
set(failures "")

foreach(field IN ITEMS Source Version)
    execute_process(
        COMMAND ${PARSECHANGELOG} -l ${changelog} -S ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-parsechangelog could not read ${changelog}: ${errors}")
    endif()
    set(changelog_${field} "${value}")
endforeach()

if(NOT changelog_Source STREQUAL "kaopita")
    list(APPEND failures "debian/changelog's newest entry is for the package '${changelog_Source}', not 'kaopita'")
endif()
# A native package: no epoch, no Debian revision, so the file is kaopita_<version>_amd64.deb.
if(NOT changelog_Version STREQUAL PROJECT_VERSION)
    list(APPEND failures "debian/changelog's newest entry is version ${changelog_Version}, the CMake project's is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} (dch -v ${PROJECT_VERSION})")
endif()

file(STRINGS ${SOURCE_DIR}/packaging/kaopita.1 header REGEX "^\\.TH " LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT header MATCHES "\"kaopita ${version_pattern}\"")
    list(APPEND failures "the manual page's header '${header}' does not name \"kaopita ${PROJECT_VERSION}\"")
endif()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "the package, its changelog and its manual page are version ${PROJECT_VERSION}")
