# Finds what the Python module needs (the interpreter with its headers, and
# pybind11) and sets VELLUM_PYTHON_FOUND. Where something is missing the
# module is left out with a note, and everything else builds as before.

# The distribution's interpreter, whose NumPy and package folders the module
# is made for, unless another is named (-DPython3_EXECUTABLE=...): a Python
# found first on PATH (pyenv, a virtual environment) would not see them.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
if(Python3_FOUND)
    # Found after Python3, pybind11 builds for that same interpreter.
    find_package(pybind11 CONFIG QUIET)
endif()

set(VELLUM_PYTHON_FOUND OFF)
if(NOT Python3_FOUND)
    message(STATUS "Python module left out: no Python 3 with its headers (python3-dev)")
elseif(NOT pybind11_FOUND)
    message(STATUS "Python module left out: pybind11 not found (pybind11-dev)")
else()
    set(VELLUM_PYTHON_FOUND ON)
endif()

# Where `cmake --install` puts the package `vellum`, below the install prefix.
# The prefix is known for sure only when the install runs (cpack installs
# into /usr whatever the build was configured with), so both folders are
# worked out here and install_python_folder.cmake picks one then: the
# distribution's own folder for /usr (/usr/lib/python3/dist-packages on
# Debian), and the interpreter's folder for local installs otherwise.
if(VELLUM_PYTHON_FOUND)
    set(query [=[
import sys, sysconfig
schemes = sysconfig.get_scheme_names()
def folder(scheme, prefix):
    return sysconfig.get_path("platlib", scheme, {"base": prefix, "platbase": prefix})
system = folder("deb_system" if "deb_system" in schemes else "posix_prefix", "/usr")
local = folder("posix_local", "/usr") if "posix_local" in schemes else None
print(system[len("/usr/"):] if system.startswith("/usr/") else folder("posix_prefix", "/x")[3:])
print(local[len("/usr/local/"):] if local and local.startswith("/usr/local/")
      else folder("posix_prefix", "/x")[3:])
]=])
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "${query}" OUTPUT_VARIABLE folders
                    RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "Could not ask ${Python3_EXECUTABLE} for its package folders")
    endif()
    string(REPLACE "\n" ";" folders "${folders}")
    list(GET folders 0 VELLUM_PYTHON_SYSTEM_DIR)
    list(GET folders 1 VELLUM_PYTHON_LOCAL_DIR)
    set(VELLUM_PYTHON_INSTALL_DIR "" CACHE STRING
        "Folder below the install prefix for the Python package (empty: the interpreter's own)")
endif()
