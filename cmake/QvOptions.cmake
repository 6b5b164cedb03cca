# Shared compile settings for the project's own targets.
set(QV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

if(QV_SANITIZE)
  # -O1 keeps the checked run fast while stack traces stay readable.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # g++ 12's extra analysis under sanitizers reports false positives.
  list(APPEND QV_WARNINGS -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
endif()

# qv_project_target(TARGET): warnings and the platform include root. A
# library's calls of its own functions are bound inside it, at compile time
# (-fno-semantic-interposition: they may be inlined) and at link time
# (-Bsymbolic-functions: no symbol look-up at load). Nothing of the project
# replaces another library's functions; the modules still resolve every
# exported function and object of the host's libraries.
function(qv_project_target target)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS} -fno-semantic-interposition)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,-O1 -Wl,-Bsymbolic-functions)
  endif()
endfunction()

# qv_module(TARGET): a host plug-in module, an ELF shared object named TARGET.grx.
function(qv_module target)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".grx")
endfunction()

# qv_add_gtest(NAME SOURCES src... LIBS lib...): a GoogleTest executable under ctest.
function(qv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qv_project_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # gtest_discover_tests splits a list-valued ENVIRONMENT property, so the
  # variables are set by running each test through env instead.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                        "/usr/bin/env;QV_BIN=${QV_OUT};QV_SOURCE=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${QV_OUT} DISCOVERY_TIMEOUT 60)
endfunction()

# qv_add_pytest(NAME SCRIPT args...): an independent check run by Debian's python3.
function(qv_add_pytest name script)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${script} ${ARGN} WORKING_DIRECTORY ${QV_OUT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QV_BIN=${QV_OUT};QV_SOURCE=${CMAKE_SOURCE_DIR}")
endfunction()

# qv_test_folder(NAME LIBS lib...): the tests of the calling folder. Every
# .cpp joins one GoogleTest executable NAME, every check_*.py is an
# independent check, and sub-folders fuzz/ and data/ with a CMakeLists.txt
# are added.
function(qv_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    qv_add_gtest(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
  file(GLOB checks CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/check_*.py)
  foreach(py ${checks})
    get_filename_component(n ${py} NAME_WE)
    qv_add_pytest(${name}_${n} ${py})
  endforeach()
  foreach(sub fuzz data)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/${sub} ${CMAKE_CURRENT_BINARY_DIR}/${sub})
    endif()
  endforeach()
endfunction()
