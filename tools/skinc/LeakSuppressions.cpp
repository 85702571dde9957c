// What LeakSanitizer leaves out of its report on skinc and its tests: artwork
// that draws text makes the SVG renderer load the host's font configuration,
// which fontconfig keeps until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
