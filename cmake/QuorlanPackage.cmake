# The Debian package of the install: `cpack -G DEB` in the build folder writes
# quorlan_VERSION_ARCH.deb there. Included from the top folder so that CPack's
# configuration lies in the build folder itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QUORLAN developers <quorlan@packages.debian.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flow nets of steady groundwater flow")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QUORLAN computes and draws flow nets of steady groundwater flow, the
equipotentials and streamlines of four classical analytical problems: a
single flow system, nested Toth flow systems, a three-layer section and
wells in a uniform flow seen in plan.

The package holds the desktop program, the batch command quorlan-cli, the
Python module quorlan and worked examples of the classic cases.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# shlibdeps finds the libraries the programs and the module link; the module's
# interpreter and numpy it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= 3.11~), python3 (<< 3.12), python3-numpy")
# What the module uses when it is there: quorlan.plot, to_dataframe, to_xarray.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-matplotlib, python3-pandas, python3-xarray")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
