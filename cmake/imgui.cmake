# Dear ImGui from ${TAVIREX_IMGUI_DIR} as the static library `imgui`: 32-bit characters (emoji above U+FFFF survive
# text fields), FreeType glyphs, and the SDL2, OpenGL 3 and Vulkan back ends the shell drives. Third-party code: built
# without our -Werror, and its headers are system headers for our code.
include_guard(GLOBAL)

find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Vulkan REQUIRED)
find_package(Freetype REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

if(NOT TAVIREX_IMGUI_DIR)
  set(TAVIREX_IMGUI_DIR "${CMAKE_SOURCE_DIR}/third_party/imgui")
endif()
if(NOT EXISTS "${TAVIREX_IMGUI_DIR}/imgui.h" OR NOT EXISTS "${TAVIREX_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp")
  message(FATAL_ERROR "Dear ImGui 1.90.1 sources not found in ${TAVIREX_IMGUI_DIR}: run scripts/setup or set "
                      "TAVIREX_IMGUI_DIR")
endif()

add_library(imgui STATIC
  ${TAVIREX_IMGUI_DIR}/imgui.cpp
  ${TAVIREX_IMGUI_DIR}/imgui_draw.cpp
  ${TAVIREX_IMGUI_DIR}/imgui_tables.cpp
  ${TAVIREX_IMGUI_DIR}/imgui_widgets.cpp
  ${TAVIREX_IMGUI_DIR}/backends/imgui_impl_sdl2.cpp
  ${TAVIREX_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
  ${TAVIREX_IMGUI_DIR}/backends/imgui_impl_vulkan.cpp
  ${TAVIREX_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp)
target_include_directories(imgui SYSTEM PUBLIC
  ${TAVIREX_IMGUI_DIR} ${TAVIREX_IMGUI_DIR}/backends ${TAVIREX_IMGUI_DIR}/misc/freetype)
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32 IMGUI_ENABLE_FREETYPE)
target_link_libraries(imgui PUBLIC SDL2::SDL2 OpenGL::GL Vulkan::Vulkan Freetype::Freetype ${CMAKE_DL_LIBS})
set_target_properties(imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)
