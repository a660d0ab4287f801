include(GNUInstallDirs)

install(TARGETS trivolex EXPORT trivolex)
install(DIRECTORY include/trivolex DESTINATION include)
install(EXPORT trivolex NAMESPACE trivolex:: FILE trivolexConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/trivolex)
