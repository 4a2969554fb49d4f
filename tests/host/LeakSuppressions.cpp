// What the leak check at exit leaves out in the host's tests: memory the
// system's libraries keep for the life of the process (D-Bus, which SDL's X11
// video opens, and Mesa's GL driver with its LLVM), not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libX11.so\n";
}
