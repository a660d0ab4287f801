include(GNUInstallDirs)

install(TARGETS trivolex EXPORT trivolex)
install(DIRECTORY include/trivolex DESTINATION include)
install(EXPORT trivolex NAMESPACE trivolex:: FILE trivolexConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/trivolex)

include(CMakePackageConfigHelpers)
write_basic_package_version_file(trivolexConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/trivolexConfigVersion.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/trivolex)
