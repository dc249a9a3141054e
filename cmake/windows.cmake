# The Windows programs, cross-built with mingw-w64 (`make windows`): the core, the command-line
# tool, the unit tests that do not need a POSIX system, and the desktop host on Win32. Included
# from the top CMakeLists.txt when the toolchain targets Windows.

# {fmt} is header-only, so the Linux headers serve; they reach the cross compiler through a
# folder of links to just them, as /usr/include as a whole would shadow mingw's own headers.
set(TAVRIN_WINDOWS_INCLUDE "${CMAKE_BINARY_DIR}/windows-include")
file(MAKE_DIRECTORY "${TAVRIN_WINDOWS_INCLUDE}")
file(CREATE_LINK /usr/include/fmt "${TAVRIN_WINDOWS_INCLUDE}/fmt" SYMBOLIC)
target_include_directories(tavrin_core SYSTEM PUBLIC "${TAVRIN_WINDOWS_INCLUDE}")
# mingw's <cmath> names M_PI only when asked to, outside the GNU dialect.
target_compile_definitions(tavrin_core PUBLIC _USE_MATH_DEFINES)
# Windows 10 APIs (per-monitor DPI awareness among them); UTF-16 entry points for every call.
set(TAVRIN_WINDOWS_DEFINES _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# The static archives, so the programs need no DLL beside them.
find_library(TAVRIN_ZLIB NAMES libz.a REQUIRED)
find_library(TAVRIN_LIBZIP NAMES libzip.a zip REQUIRED)
find_path(TAVRIN_LIBZIP_INCLUDE zip.h REQUIRED)

add_library(tavrin_archive STATIC model/native/diagram_archive.cpp)
target_include_directories(tavrin_archive SYSTEM PUBLIC ${TAVRIN_LIBZIP_INCLUDE})
# libzip's Windows build takes its random numbers and hashes from bcrypt.
target_link_libraries(tavrin_archive PUBLIC tavrin_core ${TAVRIN_LIBZIP} ${TAVRIN_ZLIB} bcrypt)
target_compile_options(tavrin_archive PRIVATE ${TAVRIN_WARNINGS})
# mingw declares gmtime_r, the thread-safe form the archive's entry times use, only on request.
target_compile_definitions(tavrin_archive PRIVATE _POSIX_THREAD_SAFE_FUNCTIONS)

# The file writer and the UTF-8/UTF-16 conversions the tool and the host share.
add_library(tavrin_win32_files STATIC
  host/native/temporary_names.cpp
  host/native/win32/file_io_win32.cpp
  host/native/win32/wide_text.cpp)
target_link_libraries(tavrin_win32_files PUBLIC tavrin_core)
target_compile_definitions(tavrin_win32_files PUBLIC ${TAVRIN_WINDOWS_DEFINES})
target_compile_options(tavrin_win32_files PRIVATE ${TAVRIN_WARNINGS})

add_library(tavrin_cli_commands STATIC cli/commands.cpp cli/svg_render_unavailable.cpp)
target_link_libraries(tavrin_cli_commands PUBLIC tavrin_archive tavrin_win32_files)
target_compile_options(tavrin_cli_commands PRIVATE ${TAVRIN_WARNINGS})
add_executable(tavrin-cli cli/win32_main.cpp)
target_compile_options(tavrin-cli PRIVATE ${TAVRIN_WARNINGS})
target_link_options(tavrin-cli PRIVATE -municode)
target_link_libraries(tavrin-cli PRIVATE tavrin_cli_commands)
set_target_properties(tavrin-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")

# The unit tests that need no POSIX system, and the Windows file writer's own, in one program
# that wine runs. The tests left out fork, pipe through a shell, set file modes or draw with
# cairo; the Linux build runs them.
enable_testing()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(GLOB_RECURSE TAVRIN_WINDOWS_UNIT_TESTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/model/*_test.cpp
  ${CMAKE_SOURCE_DIR}/geometry/*_test.cpp
  ${CMAKE_SOURCE_DIR}/editor/*_test.cpp
  ${CMAKE_SOURCE_DIR}/export/*_test.cpp
  ${CMAKE_SOURCE_DIR}/templates/*_test.cpp
  ${CMAKE_SOURCE_DIR}/layout/*_test.cpp
  ${CMAKE_SOURCE_DIR}/host/native/win32/*_test.cpp)
list(FILTER TAVRIN_WINDOWS_UNIT_TESTS EXCLUDE REGEX "model/native/diagram_archive_test\\.cpp$")
add_executable(tavrin_tests ${TAVRIN_WINDOWS_UNIT_TESTS})
target_compile_options(tavrin_tests PRIVATE ${TAVRIN_WARNINGS} -Wno-dangling-else -Wno-restrict)
target_compile_definitions(tavrin_tests PRIVATE TAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(tavrin_tests PRIVATE tavrin_cli_commands gtest gtest_main)
set_target_properties(tavrin_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")
# One wine start for the whole program: a start per test would cost minutes.
# PageToSvg.RealConsumersAcceptIt runs Linux's xmllint and rsvg-convert on the SVG.
add_test(NAME windows_unit_tests COMMAND tavrin_tests --gtest_filter=-PageToSvg.RealConsumersAcceptIt)

# The desktop program's Win32 window and menu, built from the same menu table as on Linux, and
# its per-user data folder.
add_library(tavrin_win32_host STATIC
  host/native/app_menu.cpp
  host/native/win32/accelerator_keys.cpp
  host/native/win32/app_data_folder.cpp
  host/native/win32/native_menu.cpp)
target_link_libraries(tavrin_win32_host PUBLIC tavrin_win32_files shell32 ole32 uuid)
target_compile_options(tavrin_win32_host PRIVATE ${TAVRIN_WARNINGS})
add_executable(tavrin WIN32 host/native/win32/main.cpp)
target_compile_options(tavrin PRIVATE ${TAVRIN_WARNINGS})
target_link_options(tavrin PRIVATE -municode)
target_link_libraries(tavrin PRIVATE tavrin_win32_host)
set_target_properties(tavrin PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")
target_link_libraries(tavrin_tests PRIVATE tavrin_win32_host)

# The account's Windows parts: the sign-in listener on Winsock, this computer's name from
# COMPUTERNAME and the secrets in the Credential Manager, with the platform-neutral rules they
# share with Linux (the callback request, the listener's answers, the secret commands). The
# account's command table (account_commands.cpp) waits for the host's command table and for HTTPS
# on Windows: service_request.cpp is libcurl's.
add_library(tavrin_win32_account STATIC
  account/native/callback_listener.cpp
  account/native/callback_request.cpp
  account/native/device_name.cpp
  account/native/loopback_responses.cpp
  account/native/secret_commands.cpp
  account/native/win32/credential_store_win32.cpp
  account/native/win32/device_name_win32.cpp
  account/native/win32/loopback_socket_win32.cpp)
target_link_libraries(tavrin_win32_account PUBLIC tavrin_win32_files ws2_32 advapi32)
target_compile_options(tavrin_win32_account PRIVATE ${TAVRIN_WARNINGS})
# Their tests in the one Windows test program: the shared ones, whose client's side is
# loopback_test_client_win32.cpp here, and the backends' own against real Winsock connections and
# wine's Credential Manager.
file(GLOB TAVRIN_WINDOWS_ACCOUNT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/account/native/win32/*_test.cpp)
target_sources(tavrin_tests PRIVATE
  account/native/callback_listener_test.cpp
  account/native/callback_request_test.cpp
  account/native/device_name_test.cpp
  account/native/win32/loopback_test_client_win32.cpp
  ${TAVRIN_WINDOWS_ACCOUNT_TESTS})
target_link_libraries(tavrin_tests PRIVATE tavrin_win32_account)
