# The toolchain Qt for Windows is built with (tools/build-qt-windows.sh): the
# program's own, and Qt's sources named by where they sit in qtbase rather
# than by the cache folder they were unpacked into, whose path is the
# builder's and changes with every new key. Qt keeps some of its sources'
# names (__FILE__ in its warnings), which would otherwise carry that path.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/mingw-w64-x86_64.cmake)
# Set, not appended: CMake reads a toolchain file more than once.
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=qtbase")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=qtbase")
