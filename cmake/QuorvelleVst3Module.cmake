# The VST3 module's own layer over the framework's client: our GetPluginFactory serves the
# framework's classes and adds the plug-in compatibility class (vst3/). On Windows the module also
# gets its version resource and a module-definition file that fixes its export directory.
# The framework's client is compiled through vst3/FrameworkVst3Client.cpp, which keeps its factory
# entry point internal; its own translation unit must not be compiled a second time.
set_source_files_properties(
    "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    PROPERTIES HEADER_FILE_ONLY TRUE)

target_sources(Quorvelle_VST3 PRIVATE
    "${PROJECT_SOURCE_DIR}/vst3/FrameworkVst3Client.cpp"
    "${PROJECT_SOURCE_DIR}/vst3/QuorvellePluginFactory.cpp"
    "${PROJECT_SOURCE_DIR}/vst3/PluginCompatibility.cpp")

# The SDK's interface headers are not written for our warning flags.
target_include_directories(Quorvelle_VST3 SYSTEM PRIVATE
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

if(WIN32)
    enable_language(RC)

    get_target_property(quorvelle_rc_company Quorvelle JUCE_COMPANY_NAME)
    get_target_property(quorvelle_rc_product Quorvelle JUCE_PRODUCT_NAME)
    set(quorvelle_rc_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
    set(quorvelle_rc_version_words "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH}")
    set(quorvelle_module_name "${quorvelle_rc_product}.dll")

    configure_file("${PROJECT_SOURCE_DIR}/vst3/Quorvelle.rc.in" "${PROJECT_BINARY_DIR}/vst3/Quorvelle.rc" @ONLY)
    configure_file("${PROJECT_SOURCE_DIR}/vst3/Quorvelle.def.in" "${PROJECT_BINARY_DIR}/vst3/Quorvelle.def" @ONLY)
    target_sources(Quorvelle_VST3 PRIVATE
        "${PROJECT_BINARY_DIR}/vst3/Quorvelle.rc"
        "${PROJECT_BINARY_DIR}/vst3/Quorvelle.def")

    # Debian's framework leaves its bundled PNG and JPEG decoders out, so juce_graphics uses the
    # system's libraries: static MinGW builds from scripts/setup-windows.sh, and Debian's MinGW zlib.
    # They hang on the framework's juce_graphics module, so that every program using it gets them
    # (the artwork generator as well as the plug-in).
    set(QUORVELLE_MINGW_DEPS "" CACHE PATH "Prefix of the static MinGW libpng and libjpeg")
    if(NOT EXISTS "${QUORVELLE_MINGW_DEPS}/lib/libpng16.a" OR NOT EXISTS "${QUORVELLE_MINGW_DEPS}/lib/libjpeg.a")
        message(FATAL_ERROR "QUORVELLE_MINGW_DEPS must name the prefix that scripts/setup-windows.sh prints")
    endif()
    find_library(QUORVELLE_MINGW_ZLIB NAMES libz.a REQUIRED)
    target_include_directories(juce_graphics SYSTEM INTERFACE "${QUORVELLE_MINGW_DEPS}/include")
    target_link_libraries(juce_graphics INTERFACE
        "${QUORVELLE_MINGW_DEPS}/lib/libpng16.a"
        "${QUORVELLE_MINGW_DEPS}/lib/libjpeg.a"
        "${QUORVELLE_MINGW_ZLIB}")
endif()

# What a host sees of the module: loaded from disk like a host loads it, on Linux through CTest and
# on Windows (cross-built) through Wine.
option(QUORVELLE_WINDOWS_TESTS "Build the module tests of a cross-build (run through Wine)" OFF)

if(QUORVELLE_BUILD_TESTS OR QUORVELLE_WINDOWS_TESTS)
    enable_testing()
    if(CMAKE_CROSSCOMPILING)
        # Debian ships GoogleTest for the build machine only; its sources build for the target.
        if(NOT TARGET GTest::gtest_main)
            set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
            set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
            add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
        endif()
    else()
        find_package(GTest REQUIRED)
    endif()
    include(GoogleTest)

    add_executable(vst3_module_tests
        "${PROJECT_SOURCE_DIR}/tests/vst3/LoadedModule.cpp"
        "${PROJECT_SOURCE_DIR}/tests/vst3/ModuleIdentityTest.cpp")
    target_include_directories(vst3_module_tests PRIVATE "${PROJECT_SOURCE_DIR}")
    target_include_directories(vst3_module_tests SYSTEM PRIVATE
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    # Wine (the cross-build's emulator) sees the build machine's file system as drive Z:.
    set(module_drive "")
    if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
        set(module_drive "Z:")
    endif()
    target_compile_definitions(vst3_module_tests PRIVATE
        QUORVELLE_MODULE_PATH="${module_drive}$<TARGET_FILE:Quorvelle_VST3>")
    target_link_libraries(vst3_module_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
    add_dependencies(vst3_module_tests Quorvelle_VST3)
    gtest_discover_tests(vst3_module_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endif()

# The Windows module as a file: export directory, imported DLLs and version resource.
if(WIN32 AND (QUORVELLE_BUILD_TESTS OR QUORVELLE_WINDOWS_TESTS))
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    add_test(NAME WindowsModule.ExportsImportsAndVersionResource
        COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tests/vst3/windows_module_test.py"
                "$<TARGET_FILE:Quorvelle_VST3>")
endif()

# The test host (tests/host) built for Windows and run under Wine against the Windows module. On
# Windows the framework's VST3 hosting loads the DLL inside the bundle, so that is what it gets.
if(CMAKE_CROSSCOMPILING AND QUORVELLE_WINDOWS_TESTS)
    file(GLOB windows_host_sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/tests/host/*.cpp" "${PROJECT_SOURCE_DIR}/tests/host/*.h")
    juce_add_console_app(quorvelle_host_windows PRODUCT_NAME "Quorvelle Test Host")
    target_sources(quorvelle_host_windows PRIVATE ${windows_host_sources})
    target_compile_definitions(quorvelle_host_windows PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0)
    target_include_directories(quorvelle_host_windows PRIVATE
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_link_libraries(quorvelle_host_windows PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags)
    add_dependencies(quorvelle_host_windows Quorvelle_VST3)
    add_test(NAME host.windows COMMAND quorvelle_host_windows "${module_drive}$<TARGET_FILE:Quorvelle_VST3>")
    set_tests_properties(host.windows PROPERTIES LABELS host FAIL_REGULAR_EXPRESSION "Leaked objects detected")
endif()
