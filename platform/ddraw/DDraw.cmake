vipla_library(vipla_ddraw ${CMAKE_CURRENT_LIST_DIR}/DDraw.cpp)
target_link_libraries(vipla_ddraw PUBLIC vipla_gdi vipla_kernel)
