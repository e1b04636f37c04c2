# vipla_assetgen OUTDIR: generates the pictures, icon and sound committed under data/.
add_executable(vipla_assetgen
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Shading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Backdrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Chirp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/Preview.cpp)
vipla_target_defaults(vipla_assetgen)
target_link_libraries(vipla_assetgen PRIVATE vipla_kernel)  # the picture's size
