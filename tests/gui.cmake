# The program's tests: app_tests runs the windows offscreen in one process
# (its own main creates the application object with a temporary
# configuration folder); instance_tests starts the real program twice.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test WebEngineWidgets)

corvane_sources(APP_TEST_SOURCES tests/app)
list(FILTER APP_TEST_SOURCES EXCLUDE REGEX "instance_test\\.cpp$")
add_executable(app_tests ${APP_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/testsupport.cpp)
target_include_directories(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(app_tests PRIVATE corvane_app GTest::gtest Qt6::Test Qt6::WebEngineWidgets)
target_compile_definitions(app_tests PRIVATE CORVANE_BOOK_TOOL="$<TARGET_FILE:corvane-book>"
                           CORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
add_dependencies(app_tests corvane-book)
corvane_ship_help(app_tests)
gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(instance_tests ${CMAKE_SOURCE_DIR}/tests/app/instance_test.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/testsupport.cpp)
target_include_directories(instance_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(instance_tests PRIVATE corvane_core Qt6::Core GTest::gtest GTest::gtest_main)
target_compile_definitions(instance_tests PRIVATE
  CORVANE_PROGRAM="$<TARGET_FILE:corvane>" CORVANE_BOOK_TOOL="$<TARGET_FILE:corvane-book>")
add_dependencies(instance_tests corvane corvane-book)
gtest_discover_tests(instance_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
