# Shared settings for the project's own targets: strict warnings (errors with PURIFIER_WERROR),
# no contextless connects, no implicit string conversions.
function(purifier_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(PURIFIER_WERROR)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# A library made of every source below a folder. New files are picked up at the next build.
# TYPE OBJECT keeps every object file in whatever links it, so self-registering code is never dropped.
function(purifier_layer_library target)
  cmake_parse_arguments(ARG "" "TYPE" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_TYPE)
    set(ARG_TYPE STATIC)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} ${ARG_TYPE} ${sources})
  # moc reruns only when a file it read changes, so a header added since the last build would go
  # without its meta-object code: when the glob finds a different set of files, make moc run again.
  string(REPLACE ";" "\n" source_list "${sources}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL source_list)
    file(WRITE ${list_file} "${source_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  purifier_target_defaults(${target})
  # Its log lines go out in the layer's own category (platform/Log.h).
  target_compile_definitions(${target} PRIVATE PURIFIER_LOG_LAYER=${target})
endfunction()

# A QtTest suite registered with CTest, run under the offscreen platform.
#   purifier_test(NAME name SOURCES a.cpp b.cpp LIBS core [LABELS keychain] [TIMEOUT s])
# LABELS keychain: the suite reaches the keychain (directly or through the launch screen).
function(purifier_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  purifier_target_defaults(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The simulated relay sends its messages back to back, as a busy relay does.
  # A person's own settings file (it may name a real cloud server) never reaches a suite: the
  # suites read the bundle's loopback defaults and their own overrides only. One-touch provisioning,
  # whose defaults broadcast, and the set-up screens' UDP go to loopback unless a suite says where;
  # the ports they listen on are free ones, never the fixed ones a demo on the same machine holds.
  set_tests_properties(${ARG_NAME} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PURIFIER_BUILD_DIR=${CMAKE_BINARY_DIR};PURIFIER_SOURCE_DIR=${CMAKE_SOURCE_DIR};PURIFIER_SETTINGS_FILE=${CMAKE_BINARY_DIR}/no-user-settings.ini;PURIFIER_SIM_MESSAGEGAP=0;PURIFIER_PROVISIONING_TARGET=127.0.0.1;PURIFIER_PROVISIONING_LOCALADDRESS=127.0.0.1;PURIFIER_UDP_BROADCAST=127.0.0.1;PURIFIER_UDP_PORT=0;PURIFIER_PROVISIONING_REPLYPORT=0")
  if(ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  # A suite that reaches the keychain runs only in a private keyring session (tests/PrivateKeyringGuard.cpp).
  if("keychain" IN_LIST ARG_LABELS)
    target_sources(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/PrivateKeyringGuard.cpp)
    # They share one secret service and the app's item names, and a suite checks that the items are
    # not there when it starts: one at a time.
    set_tests_properties(${ARG_NAME} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK app-keychain-items)
  endif()
endfunction()

# Include every child folder of the current one that has a CMakeLists.txt, in name order.
function(purifier_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
