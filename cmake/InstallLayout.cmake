# Where `cmake --install` puts the programs (<prefix>/bin), the modules the
# game opens on first use (<prefix>/lib/velmarin) and the data the programs
# bring (the bundled sample, <prefix>/share/velmarin), after GNUInstallDirs.
# The programs find the last two from their own folder
# (platform/core/ProgramFiles.h), by the paths from the one to the others
# computed here, so that an installed tree keeps working once moved as a whole.
include(GNUInstallDirs)
set(VELMARIN_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/velmarin)
set(VELMARIN_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmarin)
file(RELATIVE_PATH VELMARIN_INSTALLED_MODULE_FOLDER ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBDIR}/velmarin)
file(RELATIVE_PATH VELMARIN_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/velmarin)
