# libFuzzer targets (clang, -fsanitize=fuzzer,address), defined once every
# other target exists; FuzzHook.cmake brings this file in for the `fuzz` preset.
# Each target is fuzz/<Source>.cpp built as build/fuzz/fuzz/kav_fuzz_<name>;
# scripts/fuzz.sh runs every kav_fuzz_* it finds there, with the seeds in
# fuzz/corpus/<name>/, the dictionary fuzz/<name>.dict and the extra flags of
# fuzz/<name>.flags when they exist.
set(KAV_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)

# `cmake --build --preset fuzz` builds this: every fuzz target.
add_custom_target(kav_fuzz)

# kav_fuzz_target(<name> <source> <libraries>...)
function(kav_fuzz_target name source)
  set(target kav_fuzz_${name})
  add_executable(${target} ${KAV_FUZZ_DIR}/${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # Data-file types and the message delivery find what they need in the type
  # registry, which the libraries' registrations fill; these targets come
  # after the pass that keeps them for every other executable.
  kav_keep_registrations(${target})
  add_dependencies(kav_fuzz ${target})
endfunction()

# One line per target, so targets added side by side merge cleanly.
kav_fuzz_target(platform_messages PlatformMessageFuzz.cpp platform engine common)
kav_fuzz_target(platform_info PlatformInfoFuzz.cpp platform)
kav_fuzz_target(switch_document SwitchDocumentFuzz.cpp platform)
kav_fuzz_target(ip_location IpLocationFuzz.cpp ad_frame)
kav_fuzz_target(switch_body SwitchBodyFuzz.cpp ad_frame)
kav_fuzz_target(stored_dates StoredDateFuzz.cpp shell ad_frame)
kav_fuzz_target(wav_files WavFileFuzz.cpp engine)
kav_fuzz_target(settings_file SettingsFileFuzz.cpp host)
kav_fuzz_target(script_files ScriptFileFuzz.cpp host)
kav_fuzz_target(data_files DataFileFuzz.cpp host)
target_compile_definitions(kav_fuzz_data_files PRIVATE KAV_FUZZ_ASSETS_DIR="${KAV_ASSETS_DIR}")
add_dependencies(kav_fuzz_data_files kav_generated_assets)
kav_fuzz_target(png_files PngFileFuzz.cpp host)
kav_fuzz_target(reporter_config_answer ReporterConfigAnswerFuzz.cpp reporting)
kav_fuzz_target(reporter_behavior_data ReporterBehaviorDataFuzz.cpp reporting)
kav_fuzz_target(command_line CommandLineFuzz.cpp host)
kav_fuzz_target(stored_takes StoredTakeFuzz.cpp music_stage)
kav_fuzz_target(prefs_file PrefsFileFuzz.cpp engine)
