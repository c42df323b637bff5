# The label font (DejaVu Sans Bold 2.37 of Debian's fonts-dejavu-core), embedded as a byte
# array and checked against its SHA-256 at build time.
set(LUMBEX_LABEL_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH "The label font file")
set(LUMBEX_LABEL_FONT_SHA256 0d977336a6d5fba34eab8e3199eb218327161b5143749f802982c2bc34df0c96)
set(label_font_source ${CMAKE_CURRENT_BINARY_DIR}/generated/label_font_data.cpp)
add_custom_command(
  OUTPUT ${label_font_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -DFONT=${LUMBEX_LABEL_FONT} -DDIGEST=${LUMBEX_LABEL_FONT_SHA256}
          -DOUTPUT=${label_font_source} -P ${PROJECT_SOURCE_DIR}/cmake/embed_font.cmake
  DEPENDS ${LUMBEX_LABEL_FONT} ${PROJECT_SOURCE_DIR}/cmake/embed_font.cmake
  COMMENT "Embedding the label font")
target_sources(ortak PRIVATE ${label_font_source})
