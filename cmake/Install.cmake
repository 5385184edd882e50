# The installed layout. The programs and their shipped data share one program directory, as in the
# build tree, because every program finds its data beside its own executable. Without
# users/lorvenda_zq.ini or newpath.ini there, the diary takes the standard layout: the accounts and
# the shared data live in the user's XDG folders and the program directory is only read.
#
#   PREFIX/lib/lorvenda-zq/        lorvenda_zq, lrvzq, lrvzq_service, the importers,
#                                  webupdate/lrvzq_web, pics/, lang/, dBooks/, ...
#   PREFIX/bin/                    lorvenda-zq and lrvzq, links into the program directory
#   PREFIX/share/...               desktop entry, icons, AppStream data, man page, copyright
set(LRVZQ_PROGRAM_DIR lib/lorvenda-zq)
set(LRVZQ_DESKTOP_ID example.lorvenda_zq.LorvendaZQ)

install(TARGETS lorvenda_zq lrvzq lrvzq_service lrvzq_importer_ext lrvzq_importer
  RUNTIME DESTINATION ${LRVZQ_PROGRAM_DIR})
# The updater sits in webupdate/ below the program directory, as in the build tree. The maker's
# signing tool lrvzq_update_sign is not shipped.
install(TARGETS lrvzq_web RUNTIME DESTINATION ${LRVZQ_PROGRAM_DIR}/webupdate)

install(DIRECTORY ${LRVZQ_DATA_SOURCE_DIR}/ DESTINATION ${LRVZQ_PROGRAM_DIR}
  PATTERN CMakeLists.txt EXCLUDE)

# Relative links, so that the tree can be moved as a whole (DESTDIR, a package).
set(LRVZQ_LINK_DIR ${CMAKE_BINARY_DIR}/packaging/bin)
file(MAKE_DIRECTORY ${LRVZQ_LINK_DIR})
file(CREATE_LINK ../${LRVZQ_PROGRAM_DIR}/lorvenda_zq ${LRVZQ_LINK_DIR}/lorvenda-zq SYMBOLIC)
file(CREATE_LINK ../${LRVZQ_PROGRAM_DIR}/lrvzq ${LRVZQ_LINK_DIR}/lrvzq SYMBOLIC)
install(FILES ${LRVZQ_LINK_DIR}/lorvenda-zq ${LRVZQ_LINK_DIR}/lrvzq DESTINATION bin)

set(LRVZQ_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${LRVZQ_PACKAGING_DIR}/${LRVZQ_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${LRVZQ_PACKAGING_DIR}/${LRVZQ_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${LRVZQ_PACKAGING_DIR}/icons/${size}x${size}/lorvenda-zq.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The man page of lrvzq, written from its own --help texts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LRVZQ_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/lrvzq.1.gz)
add_custom_command(OUTPUT ${LRVZQ_MAN_PAGE}
  COMMAND Python3::Interpreter ${LRVZQ_PACKAGING_DIR}/help2man.py $<TARGET_FILE:lrvzq>
          ${PROJECT_VERSION} ${LRVZQ_MAN_PAGE}
  DEPENDS lrvzq lrvzq_data ${LRVZQ_PACKAGING_DIR}/help2man.py
  COMMENT "Writing the man page of lrvzq")
add_custom_target(lrvzq_man_page ALL DEPENDS ${LRVZQ_MAN_PAGE})
install(FILES ${LRVZQ_MAN_PAGE} DESTINATION share/man/man1)

# The diary's own page is written by hand; Debian wants the copyright and a compressed changelog in
# the package's doc folder.
foreach(file lorvenda-zq.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${file}.gz
    COMMAND gzip -9 -n -c ${LRVZQ_PACKAGING_DIR}/${file} > ${CMAKE_BINARY_DIR}/packaging/${file}.gz
    DEPENDS ${LRVZQ_PACKAGING_DIR}/${file})
endforeach()
add_custom_target(lrvzq_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/lorvenda-zq.1.gz
  ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lorvenda-zq.1.gz DESTINATION share/man/man1)
install(FILES ${LRVZQ_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/lorvenda-zq)
install(FILES ${CMAKE_SOURCE_DIR}/service/lrvzq_service.service
  DESTINATION share/doc/lorvenda-zq/examples)
