# Third-party libraries. The header-only ones are reached through a folder of links
# to just their headers, so the cross compiler never sees the rest of /usr/include.
set(LUMBEX_DEP_INCLUDE ${CMAKE_BINARY_DIR}/dep-include)
file(MAKE_DIRECTORY ${LUMBEX_DEP_INCLUDE})
set(LUMBEX_QRCODEGEN_DIR "" CACHE PATH "Folder holding qrcodegen.cpp and qrcodegen.hpp (Windows build)")
set(header_links asio.hpp asio nlohmann stb)
if(NOT WIN32)
  list(APPEND header_links qrcodegen)
endif()
foreach(entry ${header_links})
  if(EXISTS /usr/include/${entry} AND NOT EXISTS ${LUMBEX_DEP_INCLUDE}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${LUMBEX_DEP_INCLUDE}/${entry} SYMBOLIC)
  endif()
endforeach()

add_library(lumbex_deps INTERFACE)
target_include_directories(lumbex_deps SYSTEM INTERFACE ${LUMBEX_DEP_INCLUDE})
# Asio is compiled once (ortak/src/platform/asio_impl.cpp) instead of in every file. Its
# configuration must not depend on which headers a file includes first, so whether it
# allocates through std::aligned_alloc is set here for every file alike: yes where the C
# library has it, no for MinGW.
target_compile_definitions(lumbex_deps INTERFACE ASIO_STANDALONE ASIO_SEPARATE_COMPILATION ASIO_NO_DEPRECATED
  $<IF:$<BOOL:${WIN32}>,ASIO_DISABLE_STD_ALIGNED_ALLOC,ASIO_HAS_STD_ALIGNED_ALLOC=1>)

find_package(Threads REQUIRED)
target_link_libraries(lumbex_deps INTERFACE Threads::Threads)

# SQLite from the amalgamation unpacked by scripts/setup.sh from a pinned tarball: always for
# the Windows build; for the Linux build too when the folder is given (scripts/build.sh does),
# so both run the same SQLite; otherwise Linux links Debian's static library.
set(LUMBEX_SQLITE_DIR "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h (the amalgamation)")
if(LUMBEX_SQLITE_DIR AND EXISTS "${LUMBEX_SQLITE_DIR}/sqlite3.c")
  add_library(sqlite3_static STATIC ${LUMBEX_SQLITE_DIR}/sqlite3.c)
  target_include_directories(sqlite3_static SYSTEM PUBLIC ${LUMBEX_SQLITE_DIR})
  target_compile_definitions(sqlite3_static PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
  target_compile_options(sqlite3_static PRIVATE -w)
  if(LUMBEX_SANITIZE)
    # SQLite's own code is left uninstrumented: instrumenting its one huge file costs most of
    # the sanitizer build's time, and the findings sought are in our code.
    target_compile_options(sqlite3_static PRIVATE -fno-sanitize=all)
  endif()
  if(NOT WIN32)
    target_link_libraries(sqlite3_static PUBLIC Threads::Threads m)
  endif()
  add_library(lumbex_sqlite ALIAS sqlite3_static)
elseif(WIN32)
  message(FATAL_ERROR "LUMBEX_SQLITE_DIR must hold sqlite3.c (scripts/setup.sh prepares it)")
endif()

# libdeflate (whole-buffer inflate of PNG data): the Windows build compiles the decompressor from
# the Debian source tarball that scripts/setup.sh unpacks; the Linux build links Debian's static
# library of the same version.
set(LUMBEX_LIBDEFLATE_DIR "" CACHE PATH "Folder of the libdeflate source tree (libdeflate.h, lib/)")
if(WIN32)
  if(NOT EXISTS "${LUMBEX_LIBDEFLATE_DIR}/lib/deflate_decompress.c")
    message(FATAL_ERROR "LUMBEX_LIBDEFLATE_DIR must hold the libdeflate sources (scripts/setup.sh prepares them)")
  endif()
  add_library(deflate_static STATIC ${LUMBEX_LIBDEFLATE_DIR}/lib/deflate_decompress.c
                                    ${LUMBEX_LIBDEFLATE_DIR}/lib/utils.c ${LUMBEX_LIBDEFLATE_DIR}/lib/x86/cpu_features.c)
  target_include_directories(deflate_static SYSTEM PUBLIC ${LUMBEX_LIBDEFLATE_DIR})
  target_compile_options(deflate_static PRIVATE -O2 -w)
  target_link_libraries(lumbex_deps INTERFACE deflate_static)
else()
  find_path(LUMBEX_LIBDEFLATE_INCLUDE libdeflate.h REQUIRED)
  find_library(LUMBEX_LIBDEFLATE_STATIC NAMES libdeflate.a REQUIRED)
  add_library(deflate_debian STATIC IMPORTED)
  set_target_properties(deflate_debian PROPERTIES IMPORTED_LOCATION ${LUMBEX_LIBDEFLATE_STATIC}
                                                 INTERFACE_INCLUDE_DIRECTORIES ${LUMBEX_LIBDEFLATE_INCLUDE})
  target_link_libraries(lumbex_deps INTERFACE deflate_debian)
endif()

if(WIN32)
  target_compile_definitions(lumbex_deps INTERFACE
    _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  target_link_libraries(lumbex_deps INTERFACE ws2_32 mswsock bcrypt advapi32 winspool gdi32 user32 shell32)

  # QR symbols: the two sources of Debian's qr-code-generator tarball, unpacked by
  # scripts/setup.sh; their header is reached as <qrcodegen/qrcodegen.hpp> as on Linux.
  if(NOT EXISTS "${LUMBEX_QRCODEGEN_DIR}/qrcodegen.cpp")
    message(FATAL_ERROR "LUMBEX_QRCODEGEN_DIR must hold qrcodegen.cpp (scripts/setup.sh prepares it)")
  endif()
  file(REMOVE ${LUMBEX_DEP_INCLUDE}/qrcodegen)
  file(CREATE_LINK ${LUMBEX_QRCODEGEN_DIR} ${LUMBEX_DEP_INCLUDE}/qrcodegen SYMBOLIC)
  add_library(qrcodegen_static STATIC ${LUMBEX_QRCODEGEN_DIR}/qrcodegen.cpp)
  target_include_directories(qrcodegen_static SYSTEM PUBLIC ${LUMBEX_QRCODEGEN_DIR})
  target_compile_options(qrcodegen_static PRIVATE -w)
  target_link_libraries(lumbex_deps INTERFACE qrcodegen_static)

  # zlib (PNG decoding): the static library, so host.exe needs no zlib1.dll.
  find_library(LUMBEX_ZLIB_STATIC NAMES libz.a REQUIRED)
  target_link_libraries(lumbex_deps INTERFACE ${LUMBEX_ZLIB_STATIC})
else()
  # The host starts for every browser connection: SQLite, libcrypto and zlib are linked in
  # statically, which spares the dynamic loader their symbols at every start.
  if(NOT TARGET lumbex_sqlite)
    find_package(SQLite3 REQUIRED)
    find_library(LUMBEX_SQLITE_STATIC NAMES libsqlite3.a)
    if(LUMBEX_SQLITE_STATIC)
      add_library(sqlite3_debian STATIC IMPORTED)
      set_target_properties(sqlite3_debian PROPERTIES IMPORTED_LOCATION ${LUMBEX_SQLITE_STATIC}
                                                     INTERFACE_INCLUDE_DIRECTORIES ${SQLite3_INCLUDE_DIRS})
      target_link_libraries(sqlite3_debian INTERFACE Threads::Threads m ${CMAKE_DL_LIBS})
      add_library(lumbex_sqlite ALIAS sqlite3_debian)
    else()
      add_library(lumbex_sqlite ALIAS SQLite::SQLite3)
    endif()
  endif()
  set(OPENSSL_USE_STATIC_LIBS TRUE)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  target_link_libraries(lumbex_deps INTERFACE OpenSSL::Crypto ZLIB::ZLIB)
  # QR symbols: Debian's libqrcodegencpp, linked statically.
  find_library(LUMBEX_QRCODEGEN_STATIC NAMES libqrcodegencpp.a qrcodegencpp REQUIRED)
  target_link_libraries(lumbex_deps INTERFACE ${LUMBEX_QRCODEGEN_STATIC})
endif()
