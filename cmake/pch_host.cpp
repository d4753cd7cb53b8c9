// The translation unit that owns a precompiled header (cmake/Laneway.cmake); it has no code.
