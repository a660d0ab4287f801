# On Windows the library is the module that the host loads.
enable_language(RC)
target_sources(trivolex PRIVATE src/host/module.rc)
set_source_files_properties(src/host/module.rc PROPERTIES OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/registrar.rgs)
set_target_properties(trivolex PROPERTIES PREFIX "" RUNTIME_OUTPUT_NAME Kavendrell50 SUFFIX .kfx)

# The compiler's run-time libraries travel with it.
if(MINGW AND PROJECT_IS_TOP_LEVEL)
    foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        file(COPY ${path} DESTINATION ${PROJECT_BINARY_DIR}/bin FOLLOW_SYMLINK_CHAIN)
        install(FILES ${path} TYPE BIN)
    endforeach()
endif()
