# Helpers that keep each folder's CMakeLists.txt to its name and dependencies.
#
# Targets only record the project targets they name in DEPENDS; quorva_check_targets (at the
# end of the top-level list, when every folder has been read) links them and refuses what
# breaks the layer order of QuorvaLayers.cmake.

# Declares the next layer (lowest first): a folder below src/, WIDGETS when it may reach Qt Widgets.
function(quorva_layer folder)
    cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
    get_property(layers GLOBAL PROPERTY QUORVA_LAYERS)
    list(LENGTH layers rank)
    set_property(GLOBAL APPEND PROPERTY QUORVA_LAYERS ${folder})
    set_property(GLOBAL PROPERTY QUORVA_LAYER_RANK_${folder} ${rank})
    set_property(GLOBAL PROPERTY QUORVA_LAYER_WIDGETS_${folder} ${ARG_WIDGETS})
endfunction()

# Remembers target (a CMake target, or a planned one that holds no source yet) of the calling
# folder. Targets of src/ take the layer of their folder; a folder that is no layer is an error.
function(quorva_register_target name)
    get_property(known GLOBAL PROPERTY QUORVA_TARGETS)
    if(name IN_LIST known)
        message(FATAL_ERROR "${name}: a second target of that name in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX MATCH "^([^/]+)/?(.*)$" ignored "${path}")
    set(root "${CMAKE_MATCH_1}")
    set(folder "${CMAKE_MATCH_2}")
    set_property(GLOBAL APPEND PROPERTY QUORVA_TARGETS ${name})
    set_property(GLOBAL PROPERTY QUORVA_ROOT_${name} ${root})
    set_property(GLOBAL PROPERTY QUORVA_FOLDER_${name} "${folder}")
    if(root STREQUAL "src")
        get_property(rank GLOBAL PROPERTY QUORVA_LAYER_RANK_${folder})
        if("${rank}" STREQUAL "")
            message(FATAL_ERROR "${name}: src/${folder} is no layer of cmake/QuorvaLayers.cmake; "
                                "add it there and to the README's layer table")
        endif()
        set_property(GLOBAL PROPERTY QUORVA_RANK_${name} ${rank})
    endif()
endfunction()

# Links the packages of DEPENDS (named with "::", found by now) and records every project
# target for quorva_check_targets. Scope is NONE for a planned target.
function(quorva_depends target scope)
    foreach(dep IN LISTS ARGN)
        if(dep MATCHES "::")
            if(NOT TARGET ${dep})
                message(FATAL_ERROR "${target}: DEPENDS names ${dep}, a package that was not found; "
                                    "add its find_package")
            endif()
            if(NOT scope STREQUAL "NONE")
                target_link_libraries(${target} ${scope} ${dep})
            endif()
        else()
            set_property(GLOBAL APPEND PROPERTY QUORVA_DEPENDS "${target}|${scope}|${dep}")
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

# The settings every compiled target of the project shares.
function(quorva_setup_target name scope pch)
    target_link_libraries(${name} ${scope} quorva_common)
    if(QUORVA_PCH)
        target_precompile_headers(${name} REUSE_FROM ${pch})
    endif()
endfunction()

# A library of the .cpp and .h files in the calling folder and in its FOLDERS (sub-folders
# without a CMakeLists.txt of their own that belong to the same target). Headers form the
# library's header set, each compiled on its own by the all_verify_interface_header_sets
# target. A folder of headers only gives an INTERFACE library; a folder without sources gives
# a planned target that others may already name.
function(quorva_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS" ${ARGN})
    quorva_register_target(${name})
    set(sources)
    set(headers)
    foreach(dir "." ${ARG_FOLDERS})
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        file(GLOB dir_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${dir_sources})
        list(APPEND headers ${dir_headers})
        if(NOT dir STREQUAL ".")
            file(RELATIVE_PATH sub ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
            set_property(GLOBAL APPEND PROPERTY QUORVA_SUBFOLDERS_${name} ${sub})
        endif()
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        set(scope PUBLIC)
        quorva_setup_target(${name} PUBLIC quorva_pch)
    elseif(headers)
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
        target_link_libraries(${name} INTERFACE quorva_common)
    else()
        set_property(GLOBAL APPEND PROPERTY QUORVA_PLANNED ${name})
        quorva_depends(${name} NONE ${ARG_DEPENDS})
        return()
    endif()
    target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
    if(headers)
        target_sources(${name} ${scope} FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/src FILES ${headers})
        set_target_properties(${name} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
    endif()
    quorva_depends(${name} ${scope} ${ARG_DEPENDS})
endfunction()

# A program of the .cpp/.h files directly in the calling folder; its own headers are
# included from the folder's root (src/ or tools/).
function(quorva_program name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    quorva_register_target(${name})
    get_property(root GLOBAL PROPERTY QUORVA_ROOT_${name})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/${root})
    quorva_setup_target(${name} PRIVATE quorva_pch)
    quorva_depends(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# One GoogleTest program per library, from the .cpp files of the calling folder.
# Test data lies in the folder's data/ subfolder (TEST_DATA_DIR); GUI tests pass GUI. Tests that
# share a file outside their own temporary folders name it as RESOURCE_LOCK, and ctest runs them
# one at a time.
function(quorva_test name)
    cmake_parse_arguments(ARG "GUI" "RESOURCE_LOCK" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    quorva_register_target(${name})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND sources ${headers})
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_GUI)
        set(main quorva_gui_test_main)
    else()
        set(main quorva_test_main)
    endif()
    quorva_setup_target(${name} PRIVATE quorva_test_pch)
    target_link_libraries(${name} PRIVATE ${main} GTest::gtest GTest::gmock)
    quorva_depends(${name} PRIVATE ${ARG_DEPENDS})
    target_compile_definitions(${name} PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        TEST_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# A Google Benchmark program of the .cpp files of the calling folder, started by the shared
# main of bench/support (benchmarks of widgets pass GUI); built, not run by ctest.
function(quorva_benchmark name)
    cmake_parse_arguments(ARG "GUI" "" "DEPENDS" ${ARGN})
    quorva_register_target(${name})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
    quorva_setup_target(${name} PRIVATE quorva_pch)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE quorva_gui_bench_main)
    else()
        target_link_libraries(${name} PRIVATE quorva_bench_main)
    endif()
    quorva_depends(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# A fuzz target of the calling folder: <name>.cpp (with LLVMFuzzerTestOneInput) and SOURCES.
# With QUORVA_FUZZ it is the libFuzzer program <name>; otherwise, when tests are built, the
# program <name>Replay that runs each file of the folder's corpus/<name>/ once, as the test
# <name>.Corpus, so that every build replays what the fuzzer found.
function(quorva_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    if(QUORVA_FUZZ)
        set(program ${name})
    elseif(QUORVA_BUILD_TESTS)
        set(program ${name}Replay)
    else()
        return()
    endif()
    quorva_register_target(${program})
    add_executable(${program} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${ARG_SOURCES})
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    quorva_setup_target(${program} PRIVATE quorva_pch)
    target_link_libraries(${program} PRIVATE quorva_fuzz_support)
    quorva_depends(${program} PRIVATE ${ARG_DEPENDS})
    if(QUORVA_FUZZ)
        target_link_options(${program} PRIVATE -fsanitize=fuzzer)
        # Every fuzz program, and what it links, but nothing else of the tree.
        if(NOT TARGET all_fuzzers)
            add_custom_target(all_fuzzers)
        endif()
        add_dependencies(all_fuzzers ${program})
    else()
        target_link_libraries(${program} PRIVATE quorva_fuzz_replay)
        add_test(NAME ${name}.Corpus COMMAND ${program} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    endif()
endfunction()
