# The Debian package of a Release build (scripts/package): the files of `cmake --install`,
# with the run-time dependencies computed by dpkg-shlibdeps from the programs' libraries.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quorvel")
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_SUPPORT_EMAIL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop workbench for JSON documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Paste, type or import a document in JSON, YAML, XML, TOML or .properties; validate it,\n\
pretty-print it, repair common mistakes, convert it and save it under a name. Saved entries\n\
are found by a deep search into names, keys and values. A dialog decodes JSON Web Tokens.\n\
quorvel-cli gives scripts the same engine.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUORVEL_HOMEPAGE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "quorvel")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
