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
# The host's window-free parts (the accelerators' GTK spelling is plain text and is checked too),
# and the tool's commands run in process (its other tests run it through a POSIX shell).
list(APPEND TAVRIN_WINDOWS_UNIT_TESTS
  ${CMAKE_SOURCE_DIR}/host/native/host_shell_parts_test.cpp
  ${CMAKE_SOURCE_DIR}/host/native/host_app_window_test.cpp
  ${CMAKE_SOURCE_DIR}/cli/new_command_test.cpp
  ${CMAKE_SOURCE_DIR}/host/native/gtk/accelerator_text.cpp)
add_executable(tavrin_tests ${TAVRIN_WINDOWS_UNIT_TESTS})
target_compile_options(tavrin_tests PRIVATE ${TAVRIN_WARNINGS} -Wno-dangling-else -Wno-restrict)
target_compile_definitions(tavrin_tests PRIVATE TAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(tavrin_tests PRIVATE tavrin_cli_commands gtest gtest_main)
set_target_properties(tavrin_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")
# One wine start for the whole program: a start per test would cost minutes.
# PageToSvg.RealConsumersAcceptIt runs Linux's xmllint and rsvg-convert on the SVG; the dialogs
# shown on screen need a display (tests/host/windows_window.test.mjs gives them one).
add_test(NAME windows_unit_tests
         COMMAND tavrin_tests --gtest_filter=-PageToSvg.RealConsumersAcceptIt:WindowsDialogOnScreen.*)

# The desktop host's window-free part, as on Linux: the host commands, the recent-files list, the
# menu table, launch paths, the bridge's messages and the page assets; with the per-user data
# folder and the file-system questions answered by Windows.
add_library(tavrin_win32_host_core STATIC
  host/native/app_menu.cpp
  host/native/bridge_message.cpp
  host/native/command_args.cpp
  host/native/host_app.cpp
  host/native/host_commands.cpp
  host/native/launch_paths.cpp
  host/native/page_assets.cpp
  host/native/page_request.cpp
  host/native/recent_files.cpp
  host/native/win32/app_data_folder.cpp
  host/native/win32/file_system_win32.cpp)
target_link_libraries(tavrin_win32_host_core PUBLIC tavrin_win32_files tavrin_win32_updater ${TAVRIN_ZLIB} shell32 ole32 uuid)
target_compile_options(tavrin_win32_host_core PRIVATE ${TAVRIN_WARNINGS})

# The desktop program's Win32 window and menu, built from the same menu table as on Linux.
add_library(tavrin_win32_host STATIC
  host/native/win32/accelerator_keys.cpp
  host/native/win32/browser_opener.cpp
  host/native/win32/file_dialogs_win32.cpp
  host/native/win32/native_menu.cpp
  host/native/win32/web_view_page.cpp
  host/native/win32/webview2_interfaces_check.cpp
  host/native/win32/win32_host_window.cpp)
target_link_libraries(tavrin_win32_host PUBLIC tavrin_win32_host_core shlwapi)
target_compile_options(tavrin_win32_host PRIVATE ${TAVRIN_WARNINGS})
# The page is carried inside the program, written by scripts/embed-page.mjs (`make windows`).
set(TAVRIN_WINDOWS_PAGE_ASSETS ${CMAKE_BINARY_DIR}/generated/page_assets_data.cpp)
set_source_files_properties(${TAVRIN_WINDOWS_PAGE_ASSETS} PROPERTIES GENERATED TRUE)
add_executable(tavrin WIN32 host/native/win32/main.cpp host/native/updater/update_settings.cpp ${TAVRIN_WINDOWS_PAGE_ASSETS})
target_compile_options(tavrin PRIVATE ${TAVRIN_WARNINGS})
target_link_options(tavrin PRIVATE -municode)
target_link_libraries(tavrin PRIVATE tavrin_win32_host)
set_target_properties(tavrin PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")
target_link_libraries(tavrin_tests PRIVATE tavrin_win32_host)

# The updater's Windows parts: the portable updater over WinHTTP (Windows' own TLS and certificate
# store; libcurl has no build here) and libsodium (built by scripts/windows-deps), with the Windows
# install step, which starts the signed installer rather than renaming a program file. The
# program links update_settings.cpp, the maker's endpoint and key; the tests below reach no
# stand-in through any setting a shipped program would read.
# WinHTTP's parts that the updater and the account's requests share (host/native/win32/winhttp_parts.hpp).
add_library(tavrin_win32_winhttp STATIC host/native/win32/winhttp_parts.cpp)
target_link_libraries(tavrin_win32_winhttp PUBLIC tavrin_win32_files winhttp)
target_compile_options(tavrin_win32_winhttp PRIVATE ${TAVRIN_WARNINGS})
find_library(TAVRIN_LIBSODIUM NAMES libsodium.a REQUIRED)
find_path(TAVRIN_LIBSODIUM_INCLUDE sodium.h REQUIRED)
add_library(tavrin_win32_updater STATIC
  host/native/updater/minisign.cpp
  host/native/updater/update_manifest.cpp
  host/native/updater/update_operations.cpp
  host/native/updater/updater.cpp
  host/native/updater/version_order.cpp
  host/native/updater/win32/command_line.cpp
  host/native/updater/win32/https_get_winhttp.cpp
  host/native/updater/win32/program_file_win32.cpp)
target_include_directories(tavrin_win32_updater SYSTEM PUBLIC ${TAVRIN_LIBSODIUM_INCLUDE})
# A static libsodium: without SODIUM_STATIC its header asks for the DLL's imports.
target_compile_definitions(tavrin_win32_updater PUBLIC SODIUM_STATIC)
target_link_libraries(tavrin_win32_updater PUBLIC tavrin_win32_winhttp ${TAVRIN_LIBSODIUM} winhttp shell32)
target_compile_options(tavrin_win32_updater PRIVATE ${TAVRIN_WARNINGS})
# The updater's portable tests, its Windows tests, and the shipped settings they check. The
# stand-in installer records how it was started, so the tests see the real CreateProcess call.
file(GLOB TAVRIN_WIN32_UPDATER_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/native/updater/win32/*_test.cpp)
target_sources(tavrin_tests PRIVATE
  ${TAVRIN_WIN32_UPDATER_TESTS}
  host/native/updater/update_manifest_test.cpp
  host/native/updater/update_operations_test.cpp
  host/native/updater/update_settings_test.cpp
  host/native/updater/version_order_test.cpp
  host/native/updater/update_settings.cpp)
target_link_libraries(tavrin_tests PRIVATE tavrin_win32_updater ws2_32)
add_executable(tavrin_test_installer host/native/updater/win32/test_installer_main.cpp)
target_link_libraries(tavrin_test_installer PRIVATE tavrin_win32_files)
target_compile_options(tavrin_test_installer PRIVATE ${TAVRIN_WARNINGS})
target_link_options(tavrin_test_installer PRIVATE -municode)
set_target_properties(tavrin_test_installer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TAVRIN_BIN_DIR}")
add_dependencies(tavrin_tests tavrin_test_installer)

# The account's Windows parts: its command table as on Linux, the sign-in listener on Winsock, this
# computer's name from COMPUTERNAME, the secrets in the Credential Manager and the requests to the
# account service on WinHTTP, with the platform-neutral rules they share with Linux (the callback
# request, the listener's answers, the secret commands, the checks before a request is sent). The
# route's test-only fields are refused on Windows, so the request tests reach 127.0.0.1 by the
# origin itself and never complete a TLS exchange.
add_library(tavrin_win32_account STATIC
  account/native/account_commands.cpp
  account/native/callback_listener.cpp
  account/native/callback_request.cpp
  account/native/device_name.cpp
  account/native/loopback_responses.cpp
  account/native/secret_commands.cpp
  account/native/service_request_rules.cpp
  account/native/win32/account_host_win32.cpp
  account/native/win32/credential_store_win32.cpp
  account/native/win32/device_name_win32.cpp
  account/native/win32/loopback_socket_win32.cpp
  account/native/win32/service_request_winhttp.cpp)
target_link_libraries(tavrin_win32_account PUBLIC tavrin_win32_host_core tavrin_win32_winhttp ws2_32 advapi32)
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
# The shipped program reaches only the account service's own origin, which has one home,
# account/account_service.json, as in the Linux build.
file(READ "${CMAKE_SOURCE_DIR}/account/account_service.json" TAVRIN_ACCOUNT_SERVICE_JSON)
string(JSON TAVRIN_ACCOUNT_ORIGIN GET "${TAVRIN_ACCOUNT_SERVICE_JSON}" origin)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/account/account_service.json")
target_sources(tavrin PRIVATE account/native/service_route_shipped.cpp)
target_compile_definitions(tavrin PRIVATE TAVRIN_ACCOUNT_ORIGIN="${TAVRIN_ACCOUNT_ORIGIN}")
target_link_libraries(tavrin PRIVATE tavrin_win32_account)
