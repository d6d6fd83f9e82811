# What `cmake --install` puts in place, and the Debian package made of it
# (`./build.sh package`, or `cmake --build build --target package`).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellum)

if(VELLUM_BUILD_QT)
    # The help is built into `vellum` as a resource; its page is installed
    # beside the licence too, to read without the program.
    install(TARGETS vellum vellum-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # vellum-cli's painting module: src/cli/CMakeLists.txt installs it.
    install(FILES data/vellum.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES src/qt/widgets/resources/help/vellum.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellum)
set(CPACK_PACKAGE_VENDOR "The Vellum developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design and try one-dimensional FIR filters on still pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellum loads a picture and a filter file, filters chosen RGB or YUV channels along rows or\n"
    "columns, blends the result with the picture and plots the filter's frequency response.\n"
    "Median, band swap and coring effects, undo, and projects are included. vellum-cli runs\n"
    "the same commands without a window.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vellum developers")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# dpkg-shlibdeps works out the runtime libraries from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# With the Python module, a second package, python3-vellum, beside vellum:
# one package a component. Its libraries come from dpkg-shlibdeps as well;
# the interpreter's version and NumPy are named here.
if(VELLUM_PYTHON_FOUND)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL vellum python)
    set(CPACK_DEBIAN_VELLUM_PACKAGE_NAME vellum)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vellum)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
    math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${python_version}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor}), python3-numpy")
    # Each package's description follows the summary line of both.
    set(CPACK_DEBIAN_VELLUM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "The Python module vellum: Vellum's exact filter engine for NumPy arrays (FIR filters along\n"
        "rows or columns of RGB or YUV channels, median, band swap and coring, bit for bit as\n"
        "vellum-cli makes them, on its worker threads), its filter designs, and the picture and\n"
        "filter files, read and written as the program reads and writes them.")
    string(JOIN "" CPACK_DEBIAN_PYTHON_DESCRIPTION ${CPACK_DEBIAN_PYTHON_DESCRIPTION})
endif()
include(CPack)
