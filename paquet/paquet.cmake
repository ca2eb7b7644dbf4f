# Installation (exécutable, page de manuel, documentation Debian, données
# d'exemple) et paquet Debian fait par CPack.
include(GNUInstallDirs)

# Le journal des changements suit la version du projet.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog entete LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT entete MATCHES "^magasin \\(${PROJECT_VERSION}\\) ")
	message(FATAL_ERROR "paquet/changelog commence par « ${entete} » : "
		"la première entrée doit être celle de la version ${PROJECT_VERSION}")
endif()

# Debian veut la page de manuel et le journal compressés, sans date ni nom.
foreach(texte IN ITEMS doc/magasin.1 paquet/changelog)
	get_filename_component(nom ${texte} NAME)
	add_custom_command(OUTPUT ${nom}.gz
		COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${texte} > ${nom}.gz
		DEPENDS ${texte})
	list(APPEND compresses ${CMAKE_CURRENT_BINARY_DIR}/${nom}.gz)
endforeach()
add_custom_target(compresses ALL DEPENDS ${compresses})

install(TARGETS magasin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Un exécutable allégé perd aussi la section .comment, comme chez Debian.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
	execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
		\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/magasin\"
		COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/magasin.1.gz
	DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz paquet/copyright
	DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES donnee/articles.txt donnee/client.txt
	DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/donnee)
install(FILES paquet/lintian-overrides
	DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
	RENAME magasin)

# Deux constructions d'un même commit donnent le même paquet : les dates des
# fichiers sont celles du dernier commit, sauf si SOURCE_DATE_EPOCH est donné.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
	set(date_source $ENV{SOURCE_DATE_EPOCH})
else()
	execute_process(COMMAND git log -1 --format=%ct
		WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
		OUTPUT_VARIABLE date_source OUTPUT_STRIP_TRAILING_WHITESPACE
		ERROR_QUIET RESULT_VARIABLE git_statut)
	# Hors d'un dépôt git, la date de la dernière entrée du journal.
	if(NOT git_statut EQUAL 0)
		file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog signature
			REGEX "^ -- " LIMIT_COUNT 1 ENCODING UTF-8)
		string(REGEX REPLACE "^ -- [^>]*>  " "" date_journal "${signature}")
		execute_process(COMMAND date -d "${date_journal}" +%s
			OUTPUT_VARIABLE date_source OUTPUT_STRIP_TRAILING_WHITESPACE
			RESULT_VARIABLE date_statut)
		if(NOT date_statut EQUAL 0)
			message(WARNING "date du paquet introuvable : il portera celle "
				"de sa construction")
			unset(date_source)
		endif()
	endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack.cmake.in
	${CMAKE_CURRENT_BINARY_DIR}/cpack-magasin.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack-magasin.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME magasin)
set(CPACK_PACKAGE_CONTACT "Équipe magasin <magasin@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
	"panier et consultation pour un magasin / shop cart and look-up console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Programme console en français pour un magasin dont les clients emportent
leurs achats dans leur véhicule : le client remplit un panier dont chaque
ligne doit tenir dans la charge et le volume du véhicule, et gagne une
cagnotte ; le responsable consulte les articles et les clients.

French-language console program for a shop whose clients carry their
purchases away in their own vehicle: a client fills a cart whose every
line must fit the vehicle's load and volume and earns a kitty; a manager
lists and looks up articles and clients. It reads donnee/articles.txt and
donnee/client.txt from the working directory and never writes them.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
