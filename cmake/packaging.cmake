# The Debian package, built by scripts/package.sh with `cpack -G DEB`: what
# `cmake --install` lays out, below /usr. The dependencies are the packages
# of the shared libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relicsmith)
set(CPACK_PACKAGE_VENDOR "Relicsmith developers")
set(CPACK_PACKAGE_CONTACT "Relicsmith developers <relicsmith@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Item file creator for the game Vorlund")
set(CPACK_PACKAGE_DESCRIPTION "A desktop tool and a command-line companion (relicsmith-cli) that create \
bit-packed item files (.vli) for the game Vorlund, with the default item type and magic attribute \
catalogues.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
