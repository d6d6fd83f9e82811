# Compiler settings shared by every Vellum target.

# Results must match the plain scalar arithmetic bit for bit: a fused
# multiply-add or fast-math reassociation changes the last bit of a sample.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(VELLUM_SANITIZE OR VELLUM_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_compile_definitions(VELLUM_SANITIZED)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELLUM_FUZZ)
    add_compile_definitions(VELLUM_FUZZING)
endif()

# Adds a GoogleTest executable and registers its tests with CTest.
#   vellum_add_test(NAME name SOURCES a.cpp b.cpp LIBS vellum_core)
function(vellum_add_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} vellum_test_support GTest::gtest_main
                                              GTest::gmock)
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                 ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
