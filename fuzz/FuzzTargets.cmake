# libFuzzer targets (clang, -fsanitize=fuzzer,address), defined once every
# other target exists; FuzzHook.cmake brings this file in for the `fuzz` preset.
set(KAV_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)

add_executable(kav_fuzz_platform_messages ${KAV_FUZZ_DIR}/PlatformMessageFuzz.cpp)
target_link_libraries(kav_fuzz_platform_messages PRIVATE platform engine common)
target_compile_options(kav_fuzz_platform_messages PRIVATE -fsanitize=fuzzer,address)
target_link_options(kav_fuzz_platform_messages PRIVATE -fsanitize=fuzzer,address)
set_target_properties(kav_fuzz_platform_messages PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
# The message delivery finds the receiver's operation in the type registry,
# which the platform library's registrations fill; this target comes after
# the pass that keeps them for every other executable.
kav_keep_registrations(kav_fuzz_platform_messages)
