# The fake device and the scripted service, without QtTest: shared by the tests, the benchmarks
# and the fuzz targets. Included by the top-level list when any of them is built.
add_library(device_fakes STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fake_platform.cpp ${CMAKE_CURRENT_LIST_DIR}/fake_platform.h
    ${CMAKE_CURRENT_LIST_DIR}/scripted_server.cpp ${CMAKE_CURRENT_LIST_DIR}/scripted_server.h
    ${CMAKE_CURRENT_LIST_DIR}/await.h)
# Included as "support/fake_platform.h".
target_include_directories(device_fakes PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(device_fakes PUBLIC app Qt6::Network PRIVATE dropline_strict)
# The precompiled headers of the tests, the fuzz targets and the tools built on the application.
target_precompile_headers(device_fakes PRIVATE ${DROPLINE_APP_HEADERS})
