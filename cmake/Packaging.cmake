# The Debian packages, made from a release build with `cpack -G DEB` (run in
# build-release/): brakvel-rewriter, the programs (architecture-dependent),
# and brakvel-rewriter-data, the thesauri (Architecture: all), which the
# first depends on. Every install() without a component is the program's
# (CMAKE_INSTALL_DEFAULT_COMPONENT_NAME); data/ installs the thesauri as
# "data". Their dependencies on libraries are worked out by dpkg-shlibdeps;
# the copyright file (debian/copyright) and the change log go where Debian
# keeps them, in each package.
set(CPACK_PACKAGE_NAME brakvel-rewriter)
set(CPACK_PACKAGE_VENDOR "The Brakvel Article Rewriter developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://brakvel.example/article-rewriter")
set(CPACK_PACKAGE_CONTACT "The Brakvel Article Rewriter developers <dev@brakvel.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME brakvel-rewriter)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "brakvel-rewriter-data (= ${PROJECT_VERSION})")
# Read at run time when present: the Hunspell dictionaries give words their
# forms (/usr/share/hunspell), WordNet the usage counts of English senses
# (/usr/share/wordnet).
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary, wordnet-base")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "article spinner with its own thesaurus database\n"
    "Write or paste an article, mark alternative wordings as nested variation\n"
    "groups such as <quick~fast>, pick synonyms from a thesaurus panel that\n"
    "follows the caret, and turn the article into any number of fresh, random\n"
    "rewrites. Includes brakvel-spin, the batch rewriter, brakvel-model, which\n"
    "fetches and tries the context models that rank synonyms, and talcdb, the\n"
    "tool for the program's TalcDB thesaurus files.")
string(REPLACE ";" "" CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CPACK_DEBIAN_PROGRAM_DESCRIPTION}")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME brakvel-rewriter-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DESCRIPTION
    "thesauri for Brakvel Article Rewriter\n"
    "The English, German, Spanish, French, Italian, Polish, Portuguese and\n"
    "Russian thesauri of Brakvel Article Rewriter, converted from the MyThes\n"
    "thesauri of Debian into TalcDB files. Each keeps its upstream licence,\n"
    "which `talcdb list-thesauri` shows.")
string(REPLACE ";" "" CPACK_DEBIAN_DATA_DESCRIPTION "${CPACK_DEBIAN_DATA_DESCRIPTION}")

# Debian keeps the copyright file and the change log of every package beside
# its documents, the log (CHANGES, in the form of a Debian change log)
# compressed; the program's package also has the documents the help points at.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/CHANGES ${PROJECT_BINARY_DIR}/changelog
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGES
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
foreach(package brakvel-rewriter brakvel-rewriter-data)
  if(package STREQUAL brakvel-rewriter)
    set(component program)
  else()
    set(component data)
  endif()
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${doc_dir} COMPONENT ${component})
endforeach()
# README.md and docs/ keep their shape, so their links still work.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brakvel-rewriter)
file(GLOB user_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${user_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brakvel-rewriter/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brakvel-rewriter/docs FILES_MATCHING
        PATTERN "*.png")

# bash completion of the programs' commands, options, thesaurus names and
# files, one file per program in completions/.
file(GLOB completions CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/completions/*)
install(FILES ${completions} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
# What lintian reports that is right as it is, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/debian/brakvel-rewriter.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME brakvel-rewriter)
include(CPack)
