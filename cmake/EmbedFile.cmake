# snapdeck_embed(<target> <file> <symbol>)
# Compiles the bytes of <file> (a picture of the module's resources) into
# <target> as `extern const unsigned char <symbol>[]` and
# `extern const size_t <symbol>Size`, declared by the module itself.
function(snapdeck_embed target file symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -P ${SNAPDECK_EMBED_SCRIPT}
    DEPENDS ${file} ${SNAPDECK_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

set(SNAPDECK_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteEmbeddedFile.cmake)
