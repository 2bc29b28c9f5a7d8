# The installer helper's tests, included by installer_helper/CMakeLists.txt.
# The test program loads KVInstallerHelper.dll from its own folder (both are
# built into that directory) and also links the library's parts for the
# tests of its text buffer.
set(KV_INSTALLER_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(installer_helper_tests
  ${KV_INSTALLER_TEST_DIR}/check_state_test.cpp
  ${KV_INSTALLER_TEST_DIR}/dialog_hook_test.cpp
  ${KV_INSTALLER_TEST_DIR}/expected_warnings.cpp
  ${KV_INSTALLER_TEST_DIR}/exports_test.cpp
  ${KV_INSTALLER_TEST_DIR}/fake_installer.cpp
  ${KV_INSTALLER_TEST_DIR}/fake_program.cpp
  ${KV_INSTALLER_TEST_DIR}/helper_library.cpp
  ${KV_INSTALLER_TEST_DIR}/import_patch.cpp
  ${KV_INSTALLER_TEST_DIR}/installer_page.rc
  ${KV_INSTALLER_TEST_DIR}/language_hint_test.cpp
  ${KV_INSTALLER_TEST_DIR}/main.cpp
  ${KV_INSTALLER_TEST_DIR}/message_box_watcher.cpp
  ${KV_INSTALLER_TEST_DIR}/real_language_test.cpp
  ${KV_INSTALLER_TEST_DIR}/running_check_test.cpp
  ${KV_INSTALLER_TEST_DIR}/stack_balance.cpp
  ${KV_INSTALLER_TEST_DIR}/system_stand_ins.cpp
  ${KV_INSTALLER_TEST_DIR}/warning_text_test.cpp
)
target_link_libraries(installer_helper_tests PRIVATE kv_installer_helper_core GTest::gtest)
add_dependencies(installer_helper_tests KVInstallerHelper)
kv_strict(installer_helper_tests)

# The tests create windows (run them under a display, e.g. xvfb-run) and look
# for family windows desktop-wide, so two runs must not overlap. Wine takes
# the user-interface language from LC_ALL.
function(kv_add_installer_test name language)
  add_test(NAME ${name} COMMAND installer_helper_tests --os-language=${language} ${ARGN})
  if(language STREQUAL "es")
    set(locale es_ES.UTF-8)
  else()
    set(locale en_US.UTF-8)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 1200
    RESOURCE_LOCK kv_installer_helper_windows
    ENVIRONMENT "KV_WINE_ROOT=${KV_INSTALLER_WINE_ROOT};LC_ALL=${locale}")
  if(KV_SMOKE_ONLY)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KV_RUN32_LIMIT=540")
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
  endif()
endfunction()

if(KV_SMOKE_ONLY)
  # One emulated 32-bit process runs every case (each start costs about a
  # minute), in Spanish so that the real-language tests cover the accents.
  # Its threads (the stand-in programs, the message-box watcher) can make
  # the emulator hang: one processor, a time limit and up to three tries. It
  # takes about 150 s on a busy machine; three tries of 540 s fit in 1800 s.
  kv_add_installer_test(installer_helper_tests es)
else()
  kv_add_installer_test(installer_helper_tests en)
  kv_add_installer_test(installer_helper_tests_spanish es
                        --gtest_filter=RealUserInterfaceLanguage.*)
endif()
