# The Debian package of the toolset: the four programs, their data, desktop entries and icons.
# scripts/package.sh configures a tree with CMAKE_INSTALL_PREFIX=/usr (the programs look for their
# installed data there) and runs cpack in it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelix-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quelix toolset team <tools@quelix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure, inspect and simulate Quelix interface devices")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quelixpro configures Quelix interface devices and their bus, quelix does the same from the\n\
 command line, quelix-sim simulates devices and an ESPA line on a pseudo-terminal, and tarnwick\n\
 answers and records the ESPA or GSM modem line of a device.\n\
 .\n\
 Serial ports belong to the group dialout: add yourself with `sudo adduser $USER dialout` and log in\n\
 again (see /usr/share/doc/quelix-tools/SERIAL-PORTS).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (standard buttons, file dialogs) in German; without it they stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

# No udev rule: the kernel gives serial devices to the group dialout already; the user only has to
# join it.
file(WRITE ${CMAKE_BINARY_DIR}/SERIAL-PORTS
     "Serial ports (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) belong to the group dialout.\n"
     "To use them from quelixpro, quelix or tarnwick, join that group once:\n\n"
     "    sudo adduser $USER dialout\n\n"
     "then log out and in again. A port that cannot be opened for lack of permission says so.\n")
install(FILES ${CMAKE_BINARY_DIR}/SERIAL-PORTS DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelix-tools)

include(CPack)
