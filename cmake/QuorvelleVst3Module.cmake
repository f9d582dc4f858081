# The VST3 module's own layer over the framework's client: our GetPluginFactory serves the
# framework's classes and adds the plug-in compatibility class (vst3/). The bundle carries the
# licence and the third-party notices. On Windows the module also gets its version resource and a
# module-definition file that fixes its export directory.
# The framework's client is compiled through vst3/FrameworkVst3Client.cpp, which keeps its factory
# entry point internal; its own translation unit must not be compiled a second time.
set_source_files_properties(
    "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    PROPERTIES HEADER_FILE_ONLY TRUE)

target_sources(Quorvelle_VST3 PRIVATE
    "${PROJECT_SOURCE_DIR}/vst3/FrameworkVst3Client.cpp"
    "${PROJECT_SOURCE_DIR}/vst3/QuorvellePluginFactory.cpp"
    "${PROJECT_SOURCE_DIR}/vst3/PluginCompatibility.cpp"
    "${PROJECT_SOURCE_DIR}/vst3/StateFraming.cpp")

# The SDK's interface headers are not written for our warning flags.
target_include_directories(Quorvelle_VST3 SYSTEM PRIVATE
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

# The licence and the third-party notices travel inside the bundle, in Contents/Resources where
# the bundle keeps what is not code, so that every copy of the plug-in carries them (and goes with
# them when the bundle is deleted) and the folder hosts scan holds nothing but bundles. They are
# in place before the module is linked, so the framework's copy into ~/.vst3 after the link takes
# them too, and a changed notice links the module again to bring the copy up to date.
get_target_property(quorvelle_bundle_dir Quorvelle_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
set(quorvelle_bundle_resources "${quorvelle_bundle_dir}/Contents/Resources")
# The bundle's path holds generator expressions, which a command's output may not: a stamp stands
# for the copies.
set(quorvelle_notices_stamp "${PROJECT_BINARY_DIR}/bundle-notices.stamp")
add_custom_command(OUTPUT "${quorvelle_notices_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${quorvelle_bundle_resources}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${quorvelle_bundle_resources}/LICENSE.txt"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt" "${quorvelle_bundle_resources}/THIRD-PARTY-NOTICES.txt"
    COMMAND "${CMAKE_COMMAND}" -E touch "${quorvelle_notices_stamp}"
    DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt"
    VERBATIM)
add_custom_target(Quorvelle_bundle_notices DEPENDS "${quorvelle_notices_stamp}")
add_dependencies(Quorvelle_VST3 Quorvelle_bundle_notices)
set_property(TARGET Quorvelle_VST3 APPEND PROPERTY LINK_DEPENDS "${quorvelle_notices_stamp}")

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
    set(QUORVELLE_MINGW_DEPS "" CACHE PATH "Prefix of the static MinGW libpng, libjpeg and libebur128")
    if(NOT EXISTS "${QUORVELLE_MINGW_DEPS}/lib/libpng16.a" OR NOT EXISTS "${QUORVELLE_MINGW_DEPS}/lib/libjpeg.a")
        message(FATAL_ERROR "QUORVELLE_MINGW_DEPS must name the prefix that scripts/setup-windows.sh prints")
    endif()
    find_library(QUORVELLE_MINGW_ZLIB NAMES libz.a REQUIRED)
    target_include_directories(juce_graphics SYSTEM INTERFACE "${QUORVELLE_MINGW_DEPS}/include")
    target_link_libraries(juce_graphics INTERFACE
        "${QUORVELLE_MINGW_DEPS}/lib/libpng16.a"
        "${QUORVELLE_MINGW_DEPS}/lib/libjpeg.a"
        "${QUORVELLE_MINGW_ZLIB}")

    # The linker's map of the module says which libraries it takes code from, which the
    # third-party notices must name (tests/vst3/windows_notices_test.py).
    set(QUORVELLE_MODULE_MAP "${PROJECT_BINARY_DIR}/Quorvelle.map")
    target_link_options(Quorvelle_VST3 PRIVATE "-Wl,-Map=${QUORVELLE_MODULE_MAP}")
endif()

# The Windows installer (installer/windows/Quorvelle.nsi), made with NSIS's makensis after the
# module is built: the bundle, the factory library, the licence page and an uninstaller in one
# program.
if(WIN32)
    find_program(QUORVELLE_MAKENSIS makensis)
    if(QUORVELLE_MAKENSIS)
        set(QUORVELLE_INSTALLER "${PROJECT_BINARY_DIR}/Quorvelle-${PROJECT_VERSION}-win64-setup.exe")
        file(GLOB_RECURSE quorvelle_library_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/presets/*.xml")
        add_custom_command(OUTPUT "${QUORVELLE_INSTALLER}"
            COMMAND "${QUORVELLE_MAKENSIS}" -V2 -DVERSION=${PROJECT_VERSION} "-DBUNDLE=${quorvelle_bundle_dir}"
                    "-DPRESETS=${PROJECT_SOURCE_DIR}/presets" "-DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE"
                    "-DOUTFILE=${QUORVELLE_INSTALLER}" "${PROJECT_SOURCE_DIR}/installer/windows/Quorvelle.nsi"
            DEPENDS Quorvelle_VST3 "${PROJECT_SOURCE_DIR}/installer/windows/Quorvelle.nsi" "${PROJECT_SOURCE_DIR}/LICENSE"
                    ${quorvelle_library_files}
            COMMENT "Making the Windows installer"
            VERBATIM)
        add_custom_target(windows_installer ALL DEPENDS "${QUORVELLE_INSTALLER}")
    endif()
endif()
