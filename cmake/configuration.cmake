# The shipped configuration files: the commented sample ketlo.cfg and the default key file go
# beside the help file, the keyword reference and the licence into the documentation directory.
install(FILES ${PROJECT_SOURCE_DIR}/share/ketlo.cfg ${PROJECT_SOURCE_DIR}/share/ketkeys.cfg
        DESTINATION share/ketlo)
install(FILES ${PROJECT_SOURCE_DIR}/docs/configuration.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION share/doc/ketlo)
