# The .docx writer's default template: kept as plain XML under docx/sablon and packed
# at build time into <exe dir>/docx/varsayilan.docx, where the program looks for it.
set(DOCX_SABLON_KAYNAK ${CMAKE_SOURCE_DIR}/docx/sablon)
set(DOCX_SABLON_CIKTI ${CMAKE_BINARY_DIR}/bin/docx/varsayilan.docx)
file(GLOB_RECURSE DOCX_SABLON_DOSYALARI CONFIGURE_DEPENDS RELATIVE ${DOCX_SABLON_KAYNAK} ${DOCX_SABLON_KAYNAK}/*)
list(SORT DOCX_SABLON_DOSYALARI)
set(DOCX_SABLON_BAGIMLI "")
foreach(dosya ${DOCX_SABLON_DOSYALARI})
  list(APPEND DOCX_SABLON_BAGIMLI ${DOCX_SABLON_KAYNAK}/${dosya})
endforeach()

# Only the files go into the zip (no folder entries): a package's parts are its files.
add_custom_command(OUTPUT ${DOCX_SABLON_CIKTI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/docx
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DOCX_SABLON_CIKTI}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${DOCX_SABLON_CIKTI} --format=zip -- ${DOCX_SABLON_DOSYALARI}
  WORKING_DIRECTORY ${DOCX_SABLON_KAYNAK}
  DEPENDS ${DOCX_SABLON_BAGIMLI}
  COMMENT "Varsayılan Word şablonu paketleniyor"
  VERBATIM)
add_custom_target(docx_sablon ALL DEPENDS ${DOCX_SABLON_CIKTI})
add_dependencies(VelmoraKiresta docx_sablon)

install(FILES ${DOCX_SABLON_CIKTI} DESTINATION docx)
