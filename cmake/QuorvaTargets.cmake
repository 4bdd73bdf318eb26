# Helpers that keep each folder's CMakeLists.txt to its name and dependencies.

# Project libraries that a folder names but that hold no sources yet are left out of the link.
function(quorva_link_dependencies target scope)
    foreach(dep IN LISTS ARGN)
        if(dep MATCHES "::")
            target_link_libraries(${target} ${scope} ${dep})
        else()
            target_link_libraries(${target} ${scope} $<TARGET_NAME_IF_EXISTS:${dep}>)
        endif()
    endforeach()
endfunction()

function(quorva_add_subdirectories root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(dir ${list_file} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# A static library of the .cpp/.h files directly in the calling folder. A folder that holds
# no sources yet defines nothing.
function(quorva_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND sources ${headers})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC quorva_common)
    quorva_link_dependencies(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# A program of the .cpp/.h files directly in the calling folder.
function(quorva_program name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(${name} PRIVATE quorva_common)
    quorva_link_dependencies(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# One GoogleTest program per library, from the .cpp files of the calling folder.
# Test data lies in the folder's data/ subfolder (TEST_DATA_DIR); GUI tests pass GUI.
function(quorva_test name)
    cmake_parse_arguments(ARG "GUI" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND sources ${headers})
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_GUI)
        set(main quorva_gui_test_main)
    else()
        set(main quorva_test_main)
    endif()
    target_link_libraries(${name} PRIVATE quorva_common ${main} GTest::gtest GTest::gmock)
    quorva_link_dependencies(${name} PRIVATE ${ARG_DEPENDS})
    target_compile_definitions(${name} PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        TEST_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Google Benchmark program of the .cpp files of the calling folder; built, not run by ctest.
function(quorva_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE quorva_common benchmark::benchmark)
    quorva_link_dependencies(${name} PRIVATE ${ARG_DEPENDS})
endfunction()
