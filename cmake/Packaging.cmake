# The Debian package, made from a release build with `cpack -G DEB` (run in
# build-release/). Its dependencies are worked out by dpkg-shlibdeps from the
# programs' linked libraries; the licence goes where Debian keeps it.
set(CPACK_PACKAGE_NAME brakvel-rewriter)
set(CPACK_PACKAGE_VENDOR "The Brakvel Article Rewriter developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "article spinner with its own thesaurus database")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://brakvel.example/article-rewriter")
set(CPACK_PACKAGE_CONTACT "The Brakvel Article Rewriter developers <dev@brakvel.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Write or paste an article, mark alternative wordings as nested variation\n"
    "groups such as <quick~fast>, pick synonyms from a thesaurus panel that\n"
    "follows the caret, and turn the article into any number of fresh, random\n"
    "rewrites. Includes brakvel-spin, the batch rewriter, and talcdb, the tool\n"
    "for the program's TalcDB thesaurus files.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")

# Debian keeps the licence and the change log of every package beside its
# documents, the log (CHANGES, in the form of a Debian change log) compressed.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/brakvel-rewriter)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/CHANGES ${PROJECT_BINARY_DIR}/changelog
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGES
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
include(CPack)
