# clv_embed_icon(TARGET PNG): builds the PNG into the program as its window icon, shown where no
# icon is installed (a program run from the build tree, a bare X server). The platform layer
# finds it by the symbols clv_builtin_icon_png and clv_builtin_icon_png_size.
function(clv_embed_icon target png)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_icon.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DPNG=${png} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedIconWrite.cmake
    DEPENDS ${png} ${CMAKE_SOURCE_DIR}/cmake/EmbedIconWrite.cmake VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
