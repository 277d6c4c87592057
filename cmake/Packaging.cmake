# The Debian package of the two programs (./dev package builds it from build-package/):
#   cpack --config build-package/CPackConfig.cmake
# makes source-quillmark_VERSION_amd64.deb. Its version is the project's (project() in
# the top-level CMakeLists.txt), as are the programs' --version and Help > About.
include(GNUInstallDirs)

set(QUILLMARK_PACKAGE_MAINTAINER "The Source Quillmark authors <maintainers@source-quillmark.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

if(UNIX AND NOT APPLE)
  # The manual pages and the changelog go into the package gzip'd with -9n (no name, no
  # time stamp), so that the same sources make the same package.
  set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
  set(_out ${PROJECT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${_out})
  configure_file(${_pkg}/changelog.in ${_out}/changelog @ONLY)
  set(_pages quillmark.1)
  if(QUILLMARK_BUILD_GUI)
    list(APPEND _pages source-quillmark.1)
  endif()
  set(_gzipped)
  foreach(_file IN LISTS _pages)
    add_custom_command(OUTPUT ${_out}/${_file}.gz
      COMMAND gzip -9n -c ${_pkg}/${_file} > ${_out}/${_file}.gz
      DEPENDS ${_pkg}/${_file} VERBATIM)
    list(APPEND _gzipped ${_out}/${_file}.gz)
  endforeach()
  add_custom_command(OUTPUT ${_out}/changelog.gz
    COMMAND gzip -9n -c ${_out}/changelog > ${_out}/changelog.gz
    DEPENDS ${_out}/changelog VERBATIM)
  add_custom_target(package_files ALL DEPENDS ${_gzipped} ${_out}/changelog.gz)

  foreach(_file IN LISTS _pages)
    install(FILES ${_out}/${_file}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES ${_pkg}/copyright ${_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/source-quillmark)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME source-quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Source Quillmark authors")
set(CPACK_PACKAGE_CONTACT ${QUILLMARK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "static HTML documentation of Visual Basic 6 projects")
# The long description, its lines at most 72 characters for Debian's tools.
set(CPACK_PACKAGE_DESCRIPTION
  "Source Quillmark reads a Visual Basic 6 project (.vbp), a project group
(.vbg) or a folder of projects and writes documentation that any browser
reads from local files, with no server: classic pages (an index, the
procedure headers and their comments, the syntax-coloured source) or a
searchable site with every declaration, its comments and the places that
use it, an index of symbols, the unused code and the references.

The package holds the command line quillmark, for batch jobs and CI, and
the desktop window source-quillmark.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directories of the package are 0755 whatever the umask of the machine that builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLMARK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the linked libraries, as dpkg-shlibdeps finds them: Qt 6
# from Debian's own packages. Qt's SVG plugins, which draw the window's icons, are loaded
# at run time, so dpkg-shlibdeps cannot see them: their package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUILLMARK_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
endif()

include(CPack)
