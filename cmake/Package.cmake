# The Debian package (cpack -G DEB, or `make package` at the top): the layout of Install.cmake
# under /usr, binaries stripped, dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvenda-zq)
set(CPACK_PACKAGE_VENDOR "Lorvenda ZQ team")
set(CPACK_PACKAGE_CONTACT "Lorvenda ZQ team <team@lorvenda-zq.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "encrypted personal diary for several users")
# Lines of at most 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION "Lorvenda ZQ keeps a personal diary for every user of a computer,\n\
each account with its own password and its entries stored encrypted.\n\
The package holds the diary, the command-line tool lrvzq over the same\n\
diaries, the importers of older diaries and the web service lrvzq_service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.lorvenda-zq.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins that Qt loads at run time are not seen by dpkg-shlibdeps: the picture formats beyond
# PNG, JPEG and GIF (TIFF, WebP in entries and attachments). Files and links open through xdg-open.
# Libraries opened with dlopen on first use are not seen either: libcurl (online/, needs
# CURLOPT_PROTOCOLS_STR from 7.85), libarchive (backup/) and hunspell (spelling/).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libcurl4 (>= 7.85.0), \
libarchive13 (>= 3.6.0), libhunspell-1.7-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
