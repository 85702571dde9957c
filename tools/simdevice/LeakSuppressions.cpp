// What LeakSanitizer leaves out of its report on simdevice: starting SDL's
// video connects to the host's message bus, whose library keeps what it
// allocated for that until the process ends, as SDL leaves the bus's shut-down
// to the application.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
