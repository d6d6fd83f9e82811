# Compiler settings shared by every Vellum target.

# Results must match the plain scalar arithmetic bit for bit: a fused
# multiply-add or fast-math reassociation changes the last bit of a sample.
add_compile_options(-ffp-contract=off -fno-fast-math)

add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic)
if(VELLUM_WERROR)
    add_compile_options(-Werror)
endif()

if(VELLUM_SANITIZE OR VELLUM_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_compile_definitions(VELLUM_SANITIZED)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELLUM_FUZZ)
    add_compile_definitions(VELLUM_FUZZING)
endif()

# The layer a test under tests/ belongs to: the first folder of its path
# (core, logic, qt, cli, hostile), so `ctest -L core` runs one layer.
function(vellum_test_layer OUT)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" layer "${path}")
    set(${OUT} ${layer} PARENT_SCOPE)
endfunction()

# Adds a GoogleTest executable and registers its tests with CTest, labelled
# with their layer and any further LABELS; tests that share a RESOURCE_LOCK
# never run at the same time.
#   vellum_add_test(NAME name SOURCES a.cpp b.cpp LIBS vellum_core
#                   [LABELS more] [RESOURCE_LOCK name])
function(vellum_add_test)
    cmake_parse_arguments(ARG "" "NAME;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} vellum_test_support GTest::gtest_main
                                              GTest::gmock)
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                 ${CMAKE_BINARY_DIR}/tests)
    vellum_test_layer(layer)
    gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${layer})
    if(ARG_LABELS OR ARG_RESOURCE_LOCK)
        # gtest_discover_tests flattens a list among its PROPERTIES, so these
        # come from a file CTest reads after the discovered test list.
        set(properties "LABELS \"${layer};${ARG_LABELS}\"")
        if(ARG_RESOURCE_LOCK)
            string(APPEND properties " RESOURCE_LOCK ${ARG_RESOURCE_LOCK}")
        endif()
        set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_properties.cmake)
        file(WRITE ${properties_file}
             "if(${ARG_NAME}_TESTS)\n"
             "    set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES ${properties})\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
    endif()
endfunction()
