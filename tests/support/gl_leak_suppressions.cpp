// The GL driver (Mesa) and its LLVM keep a few allocations they never free; the leak checker
// of the sanitizer build is told to ignore those, and only those.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook name
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libglapi.so\n";
}
